#pragma once
// Themes of the word-search levels: each is a category synset of WordNet
// (fruit, bird, tool, ...) whose hyponyms give the theme's words. Every word
// of a pool has passed the lexicon gates (common, a-z, not blocked) and the
// clue gate (its definition does not give it away).
//
// Pools are built once and then read-only.

#include "content/GateStats.h"
#include "content/Lexicon.h"
#include "content/WordNet.h"

#include <string>
#include <vector>

namespace verbora::content {

struct Theme {
  std::string id;     // file-name slug: "fruit"
  std::string title;  // shown as gameplay_theme: "Fruit"
  std::string lemma;  // the category synset: WordNet lemma and sense number
  int sense = 1;
  double hue = 0;     // picture colour, 0..1
};

struct ThemeWord {
  std::string word;   // upper case
  std::string firstClue;
  std::string secondClue;
  int tier = 0;       // SCOWL level
};

struct ThemePool {
  Theme theme;
  std::vector<ThemeWord> words;  // sorted by word

  // The words of `length` letters at most `maxTier` common.
  std::vector<const ThemeWord*> wordsOfLength(int length, int maxTier) const;
};

// The built-in theme list, in a fixed order.
const std::vector<Theme>& builtInThemes();

// Word lengths a pool offers to puzzles.
inline constexpr int kMinWordLength = 3;
inline constexpr int kMaxWordLength = 9;

// Builds every theme's pool; themes whose synset is missing or that end up
// with too few words are left out. Counts rejections into `stats`.
std::vector<ThemePool> buildThemePools(const WordNet& wordNet, const Lexicon& lexicon,
                                       GateStats& stats);

}  // namespace verbora::content
