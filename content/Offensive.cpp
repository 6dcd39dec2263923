/*
 * Turns several word lists into lower-case hash sets of words with their generated inflections, so
 * that a later check is a plain lookup with no stemming. load reads the files and passes entries
 * through add, which files each form by strength; dark words go into a set of their own that only
 * blocksText consults. The grid lists are then derived from the strong set, split by word length
 * and by whether a form came from the reviewed file.
 */
#include "content/Offensive.h"

#include "content/Lexicon.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>

namespace verbora::content {
namespace {

// Here 'y' counts as a consonant, which the spelling rules in inflections depend on.
bool isVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

std::string trimmed(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
    line.pop_back();
  }
  std::size_t start = line.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : line.substr(start);
}

std::string lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// One word per line, '#' comments.
bool readWordFile(const std::string& path, std::vector<std::string>& words) {
  std::ifstream file(path);
  if (!file) return false;
  std::string line;
  while (std::getline(file, line)) {
    line = trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    line = lowered(line);
    // Entries with spaces, hyphens or digits are dropped silently. A file that opens but holds no
    // words still counts as read.
    if (isLowerAlpha(line)) words.push_back(line);
  }
  return true;
}

// cuss's index.js is one `  word: rating,` (or `'two words': rating,`) line
// per entry of an exported object literal.
bool readCuss(const std::string& path, std::vector<std::pair<std::string, int>>& entries) {
  std::ifstream file(path);
  if (!file) return false;
  std::string line;
  while (std::getline(file, line)) {
    line = trimmed(line);
    // Splits at the last colon, so a colon inside a quoted key stays with the key. The line
    // "angry: 0," gives the word "angry" and, once the comma is gone, rating 0.
    std::size_t colon = line.rfind(':');
    if (colon == std::string::npos || colon == 0) continue;
    std::string word = trimmed(line.substr(0, colon));
    if (word.size() >= 2 && (word.front() == '\'' || word.front() == '"')) {
      word = word.substr(1, word.size() - 2);
    }
    std::string rating = trimmed(line.substr(colon + 1));
    if (!rating.empty() && rating.back() == ',') rating.pop_back();
    // Anything but a single digit from 0 to 2 is skipped, which also passes over lines of the
    // script that are not entries.
    if (rating.size() != 1 || rating[0] < '0' || rating[0] > '2') continue;
    word = lowered(word);
    if (isLowerAlpha(word)) entries.emplace_back(word, rating[0] - '0');
  }
  return !entries.empty();
}

// naughty-words' en.json: an array of words and phrases.
bool readJsonWords(const std::string& path, std::vector<std::string>& words) {
  std::ifstream file(path);
  if (!file) return false;
  // With exceptions turned off, malformed JSON yields a discarded value, which fails the array
  // test below instead of throwing.
  auto json = nlohmann::json::parse(file, nullptr, false);
  if (!json.is_array()) return false;
  for (const auto& item : json) {
    // Asking a non-string item for a string would throw, so such items are passed over.
    if (!item.is_string()) continue;
    std::string word = lowered(item.get<std::string>());
    if (isLowerAlpha(word)) words.push_back(word);
  }
  return !words.empty();
}

}  // namespace

// Applies spelling rules without checking that a form is a real word. Forms can repeat: "bake"
// yields "baked" from both the stem "bak" and the final 'd' rule, so callers collect them in sets.
// Words under two letters come back alone, which also keeps back() off an empty string.
std::vector<std::string> inflections(std::string_view word) {
  std::string base(word);
  std::vector<std::string> forms{base};
  if (base.size() < 2) return forms;
  const char last = base.back();
  const bool endsE = last == 'e';
  const bool sibilant =
      last == 's' || last == 'x' || last == 'z' || base.ends_with("ch") || base.ends_with("sh");
  forms.push_back(base + (sibilant ? "es" : "s"));
  // A consonant before the 'y' changes it: "carry" gives "carries" and "carried", while "play"
  // skips this step.
  if (last == 'y' && base.size() > 2 && !isVowel(base[base.size() - 2])) {
    std::string stem = base.substr(0, base.size() - 1);
    forms.push_back(stem + "ies");
    forms.push_back(stem + "ied");
  }
  std::string stem = endsE ? base.substr(0, base.size() - 1) : base;
  // A short consonant-vowel-consonant ending doubles: cum -> cumming.
  const std::size_t n = base.size();
  if (!endsE && n >= 3 && !isVowel(base[n - 1]) && isVowel(base[n - 2]) && !isVowel(base[n - 3]) &&
      last != 'w' && last != 'x' && last != 'y') {
    std::string doubled = base + last;
    for (const char* ending : {"ing", "ed", "er", "ers", "est", "y"})
      forms.push_back(doubled + ending);
  }
  // Runs after doubling as well, so "stop" yields both "stopping" and "stoping".
  for (const char* ending : {"ing", "ed", "er", "ers", "est", "y"}) forms.push_back(stem + ending);
  if (endsE) forms.push_back(base + "d");
  return forms;
}

// Marks only accumulate: adding a word again as weak does not undo an earlier strong entry, so the
// order of the sources does not matter. The move into m_answer has to come last because it empties
// the form.
void OffensiveWords::add(std::string_view word, bool strong, bool reviewed) {
  for (std::string& form : inflections(word)) {
    if (reviewed) m_reviewed.insert(form);
    if (strong) m_strong.insert(form);
    m_answer.insert(std::move(form));
  }
}

std::optional<OffensiveWords> OffensiveWords::load(const OffensivePaths& paths,
                                                   std::string* error) {
  OffensiveWords words;
  std::vector<std::string> reviewed;
  if (!readWordFile(paths.reviewed, reviewed)) {
    if (error) *error = "cannot read blocklist " + paths.reviewed;
    return std::nullopt;
  }
  for (const std::string& word : reviewed) words.add(word, true, true);
  std::vector<std::string> dark;
  if (!readWordFile(paths.dark, dark)) {
    if (error) *error = "cannot read word list " + paths.dark;
    return std::nullopt;
  }
  for (const std::string& word : dark) {
    // Dark forms stay out of m_answer and m_strong, so they make a text unfit without blocking the
    // word as an answer.
    for (std::string& form : inflections(word)) words.m_dark.insert(std::move(form));
  }

  std::vector<std::pair<std::string, int>> cuss;
  std::vector<std::string> naughty;
  const bool haveCuss = readCuss(paths.npmDirectory + "/cuss/index.js", cuss);
  const bool haveNaughty = readJsonWords(paths.npmDirectory + "/naughty-words/en.json", naughty);
  // True only when both lists gave entries, but whatever either one supplied is still added below.
  words.m_maintained = haveCuss && haveNaughty;
  for (const auto& [word, rating] : cuss) {
    // Rating 0 marks words that are only sometimes used badly (adult, angry).
    if (rating >= 1) words.add(word, rating == 2);
  }
  for (const std::string& word : naughty) words.add(word, true);
  return words;
}

bool OffensiveWords::blocksAnswer(std::string_view word) const {
  return m_answer.count(std::string(word)) > 0;
}

bool OffensiveWords::blocksStrongly(std::string_view word) const {
  return m_strong.count(std::string(word)) > 0;
}

// Cuts the text into runs of letters, folded to lower case, and looks up each run. Any other
// character ends a run, so "well-known" is checked as "well" and "known".
bool OffensiveWords::blocksText(std::string_view text) const {
  std::string token;
  auto check = [&] {
    bool hit = !token.empty() && (m_strong.count(token) > 0 || m_dark.count(token) > 0);
    token.clear();
    return hit;
  };
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') {
      token.push_back(c);
    } else if (check()) {
      return true;
    }
  }
  // The last word may have no character after it to trigger the check in the loop.
  return check();
}

std::vector<std::string> OffensiveWords::gridWords() const {
  std::set<std::string> upper;
  for (const std::string& word : m_strong) {
    // Length is that of the form, not of its entry: an unreviewed 3-letter entry goes to
    // straightGridWords while its longer inflections land here. Strong forms under 3 letters reach
    // neither list.
    if (word.size() >= 4 || (word.size() == 3 && m_reviewed.count(word)))
      upper.insert(upperCase(word));
  }
  return {upper.begin(), upper.end()};
}

std::vector<std::string> OffensiveWords::straightGridWords() const {
  std::set<std::string> upper;
  for (const std::string& word : m_strong) {
    if (word.size() == 3 && !m_reviewed.count(word)) upper.insert(upperCase(word));
  }
  return {upper.begin(), upper.end()};
}

}  // namespace verbora::content
