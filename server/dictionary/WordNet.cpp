/*
 * Answers word queries from WordNet's text files. The constructor loads the index, exception and
 * count files and maps the data files. lookUp then goes through the parts of speech: it gets the
 * base forms, finds each form's index line by binary search, follows the byte offsets listed there
 * into the mapped data file and parses the gloss. The line views of an Index point into its own
 * text, so that text must not change once it is split.
 */
#include "server/dictionary/WordNet.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <span>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

namespace verbora::server::dictionary {
namespace {

// Indexed by the value of PartOfSpeech, as are the member arrays, so the order must match the
// enum.
constexpr std::array<const char*, kPartsOfSpeech> kFileSuffix = {"noun", "verb", "adj", "adv"};

struct Detachment {
  std::string_view suffix, ending;
};
// WordNet's detachment rules per part of speech, tried in this order.
constexpr Detachment kNounRules[] = {{"s", ""},      {"ses", "s"},   {"xes", "x"},   {"zes", "z"},
                                     {"ches", "ch"}, {"shes", "sh"}, {"men", "man"}, {"ies", "y"}};
// A suffix may appear twice with different endings, and both results are tried: "baked" gives
// "bake" and then "bak", and baseForms keeps those the index knows.
constexpr Detachment kVerbRules[] = {{"s", ""},   {"ies", "y"}, {"es", "e"},  {"es", ""},
                                     {"ed", "e"}, {"ed", ""},   {"ing", "e"}, {"ing", ""}};
constexpr Detachment kAdjectiveRules[] = {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}};

std::string readWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string_view firstToken(std::string_view line) { return line.substr(0, line.find(' ')); }

// Splits a line at single spaces; WordNet lines never have runs of spaces
// before the gloss, which callers cut off first.
std::vector<std::string_view> tokens(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    auto space = text.find(' ');
    // A leading or doubled space yields no empty token. The returned views point into the caller's
    // text.
    if (space != 0) out.push_back(text.substr(0, space));
    if (space == std::string_view::npos) break;
    text.remove_prefix(space + 1);
  }
  return out;
}

// The whole text must be a number: "12a" in base 10, an empty text and a value too large for int
// all give -1, which callers treat as unusable.
int parseNumber(std::string_view text, int base = 10) {
  int value = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return -1;
  return value;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\n')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// A gloss is the definition followed by optional quoted examples, each
// after "; " ("a sudden outburst; \"a burst of applause\"").
Sense parseGloss(std::string_view gloss) {
  Sense sense;
  auto quote = gloss.find('"');
  std::string_view definition = gloss.substr(0, quote);
  definition = trim(definition);
  // Removes the separator left before the first example: "a sudden outburst; " is trimmed, loses
  // its semicolon and ends as "a sudden outburst".
  while (!definition.empty() && definition.back() == ';')
    definition = trim(definition.substr(0, definition.size() - 1));
  sense.definition = std::string(definition);
  if (quote != std::string_view::npos) {
    // If the closing quote is missing, the example runs to the end of the gloss.
    auto close = gloss.find('"', quote + 1);
    sense.example = std::string(trim(
        gloss.substr(quote + 1, close == std::string_view::npos ? gloss.npos : close - quote - 1)));
  }
  return sense;
}

// "Light" and "galore(ip)" in a data line name the lemmas "light" and "galore".
bool sameLemma(std::string_view dataWord, std::string_view lemma) {
  // Without a parenthesis, find gives npos and substr keeps the whole word. Only the data word is
  // lowered, so `lemma` must already be in lower case.
  auto paren = dataWord.find('(');
  dataWord = dataWord.substr(0, paren);
  if (dataWord.size() != lemma.size()) return false;
  for (std::size_t i = 0; i < lemma.size(); ++i) {
    char c = dataWord[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lemma[i]) return false;
  }
  return true;
}

}  // namespace

std::string_view partOfSpeechName(PartOfSpeech part) {
  switch (part) {
    case PartOfSpeech::noun:
      return "noun";
    case PartOfSpeech::verb:
      return "verb";
    case PartOfSpeech::adjective:
      return "adjective";
    case PartOfSpeech::adverb:
      return "adverb";
  }
  return "noun";
}

// Owns one read-only mapping. A constructor that throws never reaches the destructor, so munmap
// sees only a mapping that succeeded.
struct WordNet::MappedFile {
  explicit MappedFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    struct stat info {};
    // An empty file is refused here because mmap rejects a length of zero.
    if (::fstat(fd, &info) != 0 || info.st_size <= 0) {
      ::close(fd);
      throw std::runtime_error("cannot read " + path);
    }
    size = static_cast<std::size_t>(info.st_size);
    // The mapping outlives its descriptor, which can therefore be closed straight away, whether or
    // not mmap succeeded.
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (address == MAP_FAILED) throw std::runtime_error("cannot map " + path);
    bytes = static_cast<const char*>(address);
  }
  ~MappedFile() { ::munmap(const_cast<char*>(bytes), size); }

  // The line that starts at `offset`, without its newline; empty when the
  // offset lies outside the file.
  std::string_view lineAt(std::size_t offset) const {
    if (offset >= size) return {};
    std::string_view rest(bytes + offset, size - offset);
    return rest.substr(0, rest.find('\n'));
  }

  const char* bytes = nullptr;
  std::size_t size = 0;
};

namespace {

// Keeps the sorted entry lines; the licence header lines start with spaces.
void splitLines(std::string& text, std::vector<std::string_view>& lines) {
  std::string_view rest(text);
  while (!rest.empty()) {
    auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.front() != ' ') lines.push_back(line);
    // Without this stop, npos + 1 would wrap to 0, remove nothing and loop forever on a last line
    // that has no newline.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace

WordNet::WordNet(const std::string& folder) {
  for (std::size_t p = 0; p < kPartsOfSpeech; ++p) {
    // The text is stored in its member before it is split, because the line views refer to that
    // storage.
    m_indexes[p].text = readWhole(folder + "/index." + kFileSuffix[p]);
    splitLines(m_indexes[p].text, m_indexes[p].lines);
    m_data[p] = std::make_unique<MappedFile>(folder + "/data." + kFileSuffix[p]);
    std::istringstream exceptions(readWhole(folder + "/" + kFileSuffix[p] + ".exc"));
    std::string line;
    while (std::getline(exceptions, line)) {
      // The first word is the irregular form and the rest are its base forms, so a line with two
      // bases adds two entries under one key.
      auto words = tokens(line);
      for (std::size_t i = 1; i < words.size(); ++i)
        m_exceptions[p].emplace(std::string(words[0]), std::string(words[i]));
    }
  }
  // Counts only order the parts of speech; a database without them still answers.
  try {
    // If this throws, m_counts stays empty, senseCount returns 0 for everything and the meanings
    // keep the enum's order.
    m_counts.text = readWhole(folder + "/cntlist.rev");
    splitLines(m_counts.text, m_counts.lines);
  } catch (const std::runtime_error&) {
  }
}

// Defined here because destroying the unique_ptrs needs the complete MappedFile, which the header
// only declares.
WordNet::~WordNet() = default;

std::string_view WordNet::indexLine(PartOfSpeech part, std::string_view lemma) const {
  const auto& lines = m_indexes[static_cast<std::size_t>(part)].lines;
  // Comparing first tokens agrees with the order of the whole lines, since a space sorts before
  // the characters a lemma is made of.
  auto found = std::lower_bound(
      lines.begin(), lines.end(), lemma,
      [](std::string_view line, std::string_view key) { return firstToken(line) < key; });
  // lower_bound returns the first entry not less than the lemma, which may be a different word or
  // the end.
  if (found == lines.end() || firstToken(*found) != lemma) return {};
  return *found;
}

bool WordNet::isInIndex(PartOfSpeech part, std::string_view lemma) const {
  return !indexLine(part, lemma).empty();
}

// The first line not less than the prefix is also the first that starts with it, if one does. With
// the line "dog%1:05:00:: 1 42", the prefix "dog%1:05:00::" gives 42; a malformed line or count
// gives 0.
int WordNet::senseCount(std::string_view prefix) const {
  const auto& lines = m_counts.lines;
  auto found = std::lower_bound(lines.begin(), lines.end(), prefix);
  if (found == lines.end() || found->substr(0, prefix.size()) != prefix) return 0;
  auto fields = tokens(*found);
  return fields.size() == 3 ? std::max(0, parseNumber(fields[2])) : 0;
}

std::vector<std::string> WordNet::baseForms(std::string_view word, PartOfSpeech part) const {
  const auto p = static_cast<std::size_t>(part);
  std::vector<std::string> forms;
  // Drops forms the index lacks for this part and forms already found, so the order of the calls
  // to add is the order of the result.
  auto add = [&](std::string form) {
    if (std::find(forms.begin(), forms.end(), form) == forms.end() && isInIndex(part, form))
      forms.push_back(std::move(form));
  };
  add(std::string(word));
  const std::string key(word);
  auto [first, last] = m_exceptions[p].equal_range(key);
  for (auto it = first; it != last; ++it) add(it->second);
  // An irregular form ("was", "geese") is only that: detaching a suffix as
  // well would find "wa" and "geese" -> "gees".
  for (const auto& exceptions : m_exceptions) {
    // The lists of all parts are checked, not just this one's: if only the verb list holds "was",
    // the noun rule for "s" must not run on it either.
    if (exceptions.count(key)) return forms;
  }
  // Stays empty for adverbs, which have no detachment rules, so the loop below does nothing for
  // them.
  std::span<const Detachment> rules;
  if (part == PartOfSpeech::noun) rules = kNounRules;
  if (part == PartOfSpeech::verb) rules = kVerbRules;
  if (part == PartOfSpeech::adjective) rules = kAdjectiveRules;
  for (const Detachment& rule : rules) {
    // The word must be longer than the suffix, so a stem is never empty: "men" is not tried
    // against the rule for "men".
    if (word.size() <= rule.suffix.size() || !word.ends_with(rule.suffix)) continue;
    // "boxes" yields "boxe" from the rule for "s" and "box" from the rule for "xes"; the index
    // decides which of them stay.
    add(std::string(word.substr(0, word.size() - rule.suffix.size())) + std::string(rule.ending));
  }
  return forms;
}

std::vector<Meaning> WordNet::lookUp(std::string_view word, std::size_t maxSenses) const {
  std::vector<Meaning> meanings;
  for (std::size_t p = 0; p < kPartsOfSpeech; ++p) {
    const auto part = static_cast<PartOfSpeech>(p);
    Meaning meaning;
    meaning.partOfSpeech = part;
    // Two base forms can share a synset; its offset is remembered so the sense is listed once. The
    // views point into the index text, which outlives this call.
    std::unordered_set<std::string_view> seenOffsets;
    bool first = true;
    for (const std::string& form : baseForms(word, part)) {
      auto fields = tokens(indexLine(part, form));
      // lemma pos synset_cnt p_cnt [ptr_symbol...] sense_cnt tagsense_cnt synset_offset...
      if (fields.size() < 4) continue;
      int synsets = parseNumber(fields[2]), pointers = parseNumber(fields[3]);
      // Skips four fixed fields, the pointer symbols and two counts: with 3 pointers the symbols
      // are fields 4 to 6, the counts 7 and 8, and the offsets start at 9.
      std::size_t offsetsAt = 4 + static_cast<std::size_t>(std::max(0, pointers)) + 2;
      if (synsets <= 0 || pointers < 0 ||
          offsetsAt + static_cast<std::size_t>(synsets) > fields.size())
        continue;
      // The limit counts the senses gathered from all forms of this part, so earlier forms fill it
      // first.
      for (int s = 0; s < synsets && meaning.senses.size() < maxSenses; ++s) {
        std::string_view offsetText = fields[offsetsAt + static_cast<std::size_t>(s)];
        if (!seenOffsets.insert(offsetText).second) continue;
        int offset = parseNumber(offsetText);
        std::string_view line =
            offset < 0 ? std::string_view() : m_data[p]->lineAt(static_cast<std::size_t>(offset));
        auto bar = line.find(" | ");
        // An unusable offset gave an empty line, which has no bar either, so both cases are
        // skipped here.
        if (bar == std::string_view::npos) continue;
        meaning.senses.push_back(parseGloss(line.substr(bar + 3)));
        // Only the first sense gathered for this part sets the count. If its key can't be built,
        // the count stays 0 and later senses don't replace it.
        if (!first) continue;
        first = false;
        // offset lex_filenum ss_type w_cnt word lex_id ...: the sense key of
        // this lemma in this synset names its count in cntlist.rev.
        auto head = tokens(line.substr(0, bar));
        if (head.size() < 4) continue;
        // This field is hexadecimal: "0a" means 10 words, where a decimal parse would give -1 and
        // skip them all.
        int wordCount = parseNumber(head[3], 16);
        // Words and lex ids alternate from field 4, so word 1 is field 6 and its id field 7.
        // Testing the id's index covers both reads.
        for (int w = 0; w < wordCount && 5 + 2 * static_cast<std::size_t>(w) < head.size(); ++w) {
          if (!sameLemma(head[4 + 2 * w], form)) continue;
          int lexId = parseNumber(head[5 + 2 * w], 16);
          char type = head[2].empty() ? 'n' : head[2][0];
          int typeNumber = type == 'n'   ? 1
                           : type == 'v' ? 2
                           : type == 'a' ? 3
                           : type == 'r' ? 4
                                         : 5;
          char key[96];
          // For "dog" as a noun with file number 05 and lex id 0 this gives "dog%1:05:00::". For
          // type 5 the key stops after the lex id's colon, because a head word follows there in
          // the count file; senseCount therefore searches by prefix.
          std::snprintf(key, sizeof key, "%s%%%d:%.*s:%02d:%s", form.c_str(), typeNumber,
                        static_cast<int>(head[1].size()), head[1].data(), std::max(0, lexId),
                        typeNumber == 5 ? "" : ":");
          meaning.firstSenseCount = senseCount(key);
          break;
        }
      }
    }
    if (!meaning.senses.empty()) meanings.push_back(std::move(meaning));
  }
  // The stable sort keeps equal counts in the enum's order: noun 0, verb 12 and adjective 12 come
  // out as verb, adjective, noun.
  std::stable_sort(meanings.begin(), meanings.end(), [](const Meaning& a, const Meaning& b) {
    return a.firstSenseCount > b.firstSenseCount;
  });
  return meanings;
}

}  // namespace verbora::server::dictionary
