#pragma once
// The words a family game never shows, from three sources: the maintained
// profanity lists installed as npm data packages (cuss, whose ratings say
// how sure it is that a word is profane, and naughty-words), the reviewed
// list in content/data/blocklist.txt for what they miss, and the reviewed
// list content/data/dark.txt of words that make an example sentence unfit
// ("bury the body") without being profane.
//
// Every entry also blocks its regular inflections (plural, past, -ing, -er,
// -est, -y, with the doubled consonant of cum/cumming), generated forwards from the
// entry: matching prefixes or stripped endings would also block "assess",
// "button" and "analysis".
//
// Two strengths, because many everyday words carry one unfit sense:
//   - `blocksAnswer` (a target or an accepted extra word): any cuss rating,
//     naughty-words, the reviewed list.
//   - `gridWords` (no traceable path may spell it) and `blocksText` (clues and
//     examples): cuss's surest rating, naughty-words and the reviewed lists;
//     a rating-1 word such as "crack" or "screw" may be read in a grid.
//
// Built once, then read-only; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace verbora::content {

struct OffensivePaths {
  std::string reviewed;      // content/data/blocklist.txt
  std::string dark;          // content/data/dark.txt
  std::string npmDirectory;  // node_modules holding cuss/ and naughty-words/
};

class OffensiveWords {
 public:
  // Reads the lists. The reviewed files must exist (empty with a reason in
  // *error otherwise); the npm lists are optional, and `maintainedLoaded()`
  // says whether they were found.
  static std::optional<OffensiveWords> load(const OffensivePaths& paths, std::string* error);

  // True when a lower-case word may not be a target or an extra word.
  bool blocksAnswer(std::string_view word) const;

  // True when a lower-case word may not be spelled on a grid or used in a clue.
  bool blocksStrongly(std::string_view word) const;

  // True when any word of `text` is strongly blocked or dark.
  bool blocksText(std::string_view text) const;

  // The strongly blocked words, upper case, sorted, that no trace may spell:
  // every one of 4 letters or more, and the reviewed ones of 3.
  std::vector<std::string> gridWords() const;

  // The other strongly blocked 3-letter words, kept off straight lines only.
  std::vector<std::string> straightGridWords() const;

  bool maintainedLoaded() const { return m_maintained; }
  std::size_t answerCount() const { return m_answer.size(); }

  // Adds a word and its inflections; strong words block grids and texts too.
  void add(std::string_view word, bool strong, bool reviewed = false);

 private:
  std::unordered_set<std::string> m_answer;
  std::unordered_set<std::string> m_strong;
  std::unordered_set<std::string> m_dark;
  std::unordered_set<std::string> m_reviewed;
  bool m_maintained = false;
};

// A lower-case word and its regular inflections.
std::vector<std::string> inflections(std::string_view word);

}  // namespace verbora::content
