#pragma once
// The words the generator may use, with a commonness tier per word, and the
// words it must never show.
//
// Commonness comes from SCOWL's size levels: a word's tier is the smallest
// level (10, 20, 35, 40, 50, ...) of the american-words or english-words
// lists that holds it. A word is usable when it is lower-case a-z only (no
// proper names, abbreviations or contractions, which SCOWL keeps in other
// lists), is in wamerican's american-english, and is not blocked.
//
// Blocked words are those of OffensiveWords (the maintained npm lists and
// the reviewed lists in content/data, with inflections) plus the words
// WordNet marks as obscene, vulgar, slurs or disparaging. Only the strong
// entries of OffensiveWords are also kept out of the letters of every grid
// (see TraceGate.h): WordNet's marks fall on senses of many everyday words.
//
// Built once, then read-only and safe to read from any thread.

#include "content/Familiarity.h"
#include "content/Offensive.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace verbora::content {

// The SCOWL level up to which a word counts as common enough for a target.
inline constexpr int kTargetTier = 50;
// The SCOWL level up to which a word counts as valid for the extra-word list.
inline constexpr int kExtraWordTier = 60;

struct LexiconPaths {
  std::string scowlDirectory;   // holds english-words.NN, american-words.NN
  std::string americanEnglish;  // wamerican's word list
  std::string blocklist;        // reviewed, one word per line, '#' comments
  std::string darkWords;        // reviewed words that make an example unfit
  std::string npmDirectory;     // node_modules of the maintained word lists
};

class Lexicon {
 public:
  // Reads the lists. Empty with a one-line reason in *error when a file is
  // missing or holds no words.
  static std::optional<Lexicon> load(const LexiconPaths& paths, std::string* error);

  // Adds words that may never be a target (WordNet's offensive marks).
  void blockAsTarget(const std::vector<std::string>& words);

  // The SCOWL tier of a lower-case word, or 0 when it is not usable.
  int tier(std::string_view word) const;

  // True when a lower-case word may be a target: usable and at most `maxTier`.
  bool isTarget(std::string_view word, int maxTier = kTargetTier) const;

  // True when a lower-case word is blocked by the offensive lists or marked by WordNet.
  bool isBlocked(std::string_view word) const;

  // How familiar a lower-case word is (Zipf scale, see Familiarity.h), from
  // the spoken-English frequency list or, without it, from the SCOWL tier.
  double zipf(std::string_view word) const;

  // True when the frequency list was installed and read.
  bool hasFrequencies() const { return m_frequency.has_value(); }

  // The lists the blocked words come from.
  const OffensiveWords& offensive() const { return m_offensive; }

  // The strongly blocked words, upper case, sorted: the words no grid may spell.
  const std::vector<std::string>& gridBlocklist() const { return m_gridBlocklist; }
  // Three-letter words kept off the straight lines of every grid.
  const std::vector<std::string>& straightBlocklist() const { return m_straightBlocklist; }

  // True when a lower-case word looks like an inflected form of another
  // usable word: a plural, past, -ing, comparative or superlative form
  // (BURBLES, DOLLING, NUDEST) whose base is in the lists.
  bool isInflectedForm(std::string_view word) const;

  // Every usable word up to `maxTier`, sorted.
  std::vector<std::string> wordsUpTo(int maxTier) const;

  std::size_t blockedCount() const { return m_blocked.size() + m_offensive.answerCount(); }

 private:
  std::unordered_map<std::string, int> m_tiers;
  std::unordered_set<std::string> m_blocked;
  OffensiveWords m_offensive;
  std::optional<WordFrequency> m_frequency;
  std::vector<std::string> m_gridBlocklist;
  std::vector<std::string> m_straightBlocklist;
};

// True when every character is a-z.
bool isLowerAlpha(std::string_view word);

// The upper-case form of an a-z word.
std::string upperCase(std::string_view word);

}  // namespace verbora::content
