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
// Blocked words are the reviewed list in content/data/blocklist.txt plus the
// words WordNet marks as obscene, vulgar, slurs or disparaging. Only the
// reviewed list is also kept out of the letters of every grid (see
// TraceGate.h): WordNet's marks fall on senses of many everyday words.
//
// Built once, then read-only and safe to read from any thread.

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
  std::string blocklist;        // one word per line, '#' comments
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

  // True when a lower-case word is on the reviewed blocklist or marked by WordNet.
  bool isBlocked(std::string_view word) const;

  // The reviewed blocklist, upper case, sorted: the words no grid may spell.
  const std::vector<std::string>& gridBlocklist() const { return m_gridBlocklist; }

  // Every usable word up to `maxTier`, sorted.
  std::vector<std::string> wordsUpTo(int maxTier) const;

  std::size_t blockedCount() const { return m_blocked.size(); }

 private:
  std::unordered_map<std::string, int> m_tiers;
  std::unordered_set<std::string> m_blocked;
  std::vector<std::string> m_gridBlocklist;
};

// True when every character is a-z.
bool isLowerAlpha(std::string_view word);

// The upper-case form of an a-z word.
std::string upperCase(std::string_view word);

}  // namespace verbora::content
