#pragma once
// Themes of the word-search levels: each is one or a few category synsets of
// WordNet (fruit; berries and nuts; birds of prey and game birds) whose
// hyponyms give the theme's words. Every word of a pool has passed the
// lexicon gates (common, a-z, not blocked), carries the theme in its
// dominant sense (see WordNet::isDominantSense) and has fair clues (see
// Clues.h).
//
// Pools are built once and then read-only.

#include "content/Clues.h"
#include "content/GateStats.h"
#include "content/Lexicon.h"
#include "content/Pictures.h"
#include "content/TraceGate.h"
#include "content/WordNet.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace verbora::content {

struct ThemeRoot {
  std::string lemma;  // a category synset: WordNet lemma and sense number
  int sense = 1;
};

struct Theme {
  std::string id;     // file-name slug: "fruit"
  std::string title;  // shown as gameplay_theme: "Fruit"
  std::vector<ThemeRoot> roots;
  double hue = 0;             // picture colour, 0..1
  Motif motif = Motif::Star;  // the drawing on its pictures
};

struct ThemeWord {
  std::string word;  // upper case
  std::string firstClue;
  std::string secondClue;
  std::string alternativeClue;         // shown instead of secondClue on every other use
  int tier = 0;                        // SCOWL level
  double zipf = 0;                     // familiarity, see Familiarity.h
  std::vector<std::string> clueWords;  // of both clues, lower case: for the giveaway check
};

struct ThemePool {
  Theme theme;
  std::vector<ThemeWord> words;  // sorted by word
  TraceBlocklist decoys;         // the pool's words of 4+ letters, upper case
  // clash[i * size + j]: the clues of words i and j give one another away
  // (or share a definition); two such words never share a puzzle.
  std::vector<char> clash;

  bool cluesClash(const ThemeWord* a, const ThemeWord* b) const {
    return clash[static_cast<std::size_t>(a - words.data()) * words.size() +
                 static_cast<std::size_t>(b - words.data())] != 0;
  }

  // The pool's entry for an upper-case word, or null.
  const ThemeWord* find(const std::string& word) const {
    auto it = std::lower_bound(
        words.begin(), words.end(), word,
        [](const ThemeWord& entry, const std::string& w) { return entry.word < w; });
    return it != words.end() && it->word == word ? &*it : nullptr;
  }

  // The words of `length` letters at most `maxTier` common and at least
  // `minZipf` familiar.
  std::vector<const ThemeWord*> wordsOfLength(int length, int maxTier, double minZipf = 0) const;
};

// The built-in theme list, in a fixed order.
const std::vector<Theme>& builtInThemes();

// Word lengths a pool offers to puzzles.
inline constexpr int kMinWordLength = 3;
inline constexpr int kMaxWordLength = 9;

// The synsets a family game keeps out of its answers: drinks with alcohol,
// tobacco and drugs taken for pleasure, each with everything below it.
std::unordered_set<std::uint32_t> adultOnlySynsets(const WordNet& wordNet);

// Lower-case single-word lemmas whose first noun sense is one of those
// (BEER, GIN, CIGAR): never a target or a crossword word.
std::vector<std::string> adultOnlyWords(const WordNet& wordNet);

// Builds every theme's pool; themes whose synset is missing or that end up
// with too few words are left out. Counts rejections into `stats`.
// `minorSenses` are reviewed words whose theme sense few know (CLEMENCY as
// mild weather; content/data/senses.txt), left out of every pool.
std::vector<ThemePool> buildThemePools(const WordNet& wordNet, const Lexicon& lexicon,
                                       const HandClues& handClues, GateStats& stats,
                                       const std::set<std::string>& minorSenses = {});

}  // namespace verbora::content
