#include "content/Clues.h"

#include "content/Lexicon.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <unordered_set>

namespace verbora::content {
namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

// The lower-case letter runs of a text, with their positions.
struct Token {
  std::size_t start;
  std::size_t size;
  std::string text;
};

std::vector<Token> tokens(std::string_view text) {
  std::vector<Token> found;
  for (std::size_t i = 0; i < text.size();) {
    if (!isLetter(text[i])) {
      ++i;
      continue;
    }
    std::size_t start = i;
    std::string token;
    while (i < text.size() && isLetter(text[i])) token.push_back(lower(text[i++]));
    found.push_back({start, i - start, std::move(token)});
  }
  return found;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Stems that every inflection or close derivation of the word starts with.
std::vector<std::string> stems(std::string_view word) {
  std::vector<std::string> found;
  auto add = [&](std::string stem) {
    if (stem.size() >= 4 || (stem.size() == 3 && word.size() <= 4))
      found.push_back(std::move(stem));
  };
  std::string base(word);
  add(base);
  static constexpr std::string_view kSuffixes[] = {"ies", "es",   "s",    "ing", "ed", "er", "or",
                                                   "ist", "ment", "ness", "ion", "e",  "y"};
  for (std::string_view suffix : kSuffixes) {
    if (endsWith(base, suffix) && base.size() > suffix.size() + 2) {
      add(base.substr(0, base.size() - suffix.size()));
    }
  }
  if (endsWith(base, "fe")) add(base.substr(0, base.size() - 2) + "v");
  if (endsWith(base, "f")) add(base.substr(0, base.size() - 1) + "v");
  if (endsWith(base, "man")) add(base.substr(0, base.size() - 3) + "men");
  return found;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kIrregular{
    {{"foot", "feet"},
     {"tooth", "teeth"},
     {"goose", "geese"},
     {"mouse", "mice"},
     {"louse", "lice"},
     {"child", "children"},
     {"ox", "oxen"},
     {"die", "dice"},
     {"person", "people"},
     {"man", "men"},
     {"woman", "women"},
     {"knife", "knives"}}};

// Words too common to say anything about the answer they sit inside.
bool isFunctionWord(std::string_view word) {
  static constexpr std::string_view kWords[] = {
      "the",   "and",  "for",  "with",  "that", "this",    "from",       "are",   "its",   "any",
      "one",   "two",  "has",  "have",  "can",  "not",     "all",        "out",   "but",   "was",
      "who",   "how",  "use",  "used",  "into", "than",    "them",       "they",  "their", "which",
      "also",  "some", "more", "most",  "such", "other",   "made",       "make",  "very",  "often",
      "being", "been", "over", "under", "each", "many",    "may",        "her",   "his",   "him",
      "she",   "you",  "our",  "per",   "off",  "own",     "way",        "act",   "kind",  "part",
      "form",  "type", "sort", "thing", "like", "usually", "especially", "large", "small"};
  static const std::unordered_set<std::string_view> kSet(std::begin(kWords), std::end(kWords));
  return kSet.count(word) > 0;
}

// The singular of a plural-looking clue word, or empty.
std::string singularOf(std::string_view word) {
  for (const auto& [singular, plural] : kIrregular) {
    if (word == plural) return std::string(singular);
  }
  if (endsWith(word, "ies") && word.size() > 4)
    return std::string(word.substr(0, word.size() - 3)) + "y";
  if (endsWith(word, "es") && word.size() > 4) return std::string(word.substr(0, word.size() - 2));
  if (endsWith(word, "s") && !endsWith(word, "ss") && word.size() > 3) {
    return std::string(word.substr(0, word.size() - 1));
  }
  return {};
}

// The stem of a clue word without its inflection or derivation ending.
std::string stemOf(std::string_view word) {
  static constexpr std::string_view kEndings[] = {"ings", "ing",  "ers",   "er",  "ed", "ly",
                                                  "ness", "ment", "ation", "ion", "es", "s"};
  for (std::string_view ending : kEndings) {
    if (endsWith(word, ending) && word.size() >= ending.size() + 3) {
      return std::string(word.substr(0, word.size() - ending.size()));
    }
  }
  return {};
}

// True when clue word `part` of 3+ letters sits in the answer: anywhere for
// longer words, at an end for three letters (DOG in WATCHDOG, not HAT in CHAT).
bool sitsIn(std::string_view part, std::string_view answer) {
  if (part.size() < 3 || isFunctionWord(part)) return false;
  if (part.size() == 3) return answer.starts_with(part) || answer.ends_with(part);
  return answer.find(part) != std::string_view::npos;
}

std::size_t commonPrefix(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

bool isSubsequence(std::string_view shorter, std::string_view longer) {
  std::size_t at = 0;
  for (char c : longer) {
    if (at < shorter.size() && shorter[at] == c) ++at;
  }
  return at == shorter.size();
}

std::string capitalised(std::string text) {
  if (!text.empty())
    text[0] = (text[0] >= 'a' && text[0] <= 'z') ? static_cast<char>(text[0] - 32) : text[0];
  return text;
}

bool isProperName(const std::string& lemma) {
  return !lemma.empty() && lemma[0] >= 'A' && lemma[0] <= 'Z';
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t')) {
    text.pop_back();
  }
  std::size_t start = text.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : text.substr(start);
}

// The gloss without leading dictionary labels: "(usually in the plural)",
// "(Yiddish)", "(botany)".
std::string withoutLabels(std::string text) {
  text = trimmed(std::move(text));
  while (!text.empty() && text[0] == '(') {
    std::size_t close = text.find(')');
    if (close == std::string::npos) break;
    text = trimmed(text.substr(close + 1));
  }
  return text;
}

// The gloss without its taxonomy: "any woodland plant of the genus Anemone
// grown for its flowers" reads as a clue once the Latin name is gone, and the
// name often is the answer itself (ASTER "of the genus Aster").
std::string withoutTaxonomy(std::string text) {
  static constexpr std::string_view kRanks[] = {"genus", "family",   "order",    "subfamily",
                                                "class", "suborder", "subgenus", "species"};
  for (bool changed = true; changed;) {
    changed = false;
    std::vector<Token> words = tokens(text);
    for (std::size_t i = 0; i + 2 < words.size() && !changed; ++i) {
      // "of the genus X", "in the family X", "(genus X)"
      const std::string& preposition = words[i].text;
      std::size_t rank = i + 2;
      bool ofThe = (preposition == "of" || preposition == "in") && words[i + 1].text == "the";
      if (!ofThe) continue;
      for (std::string_view name : kRanks) {
        if (words[rank].text == name && rank + 1 < words.size() &&
            std::isupper(static_cast<unsigned char>(text[words[rank + 1].start]))) {
          std::size_t from = words[i].start;
          std::size_t to = words[rank + 1].start + words[rank + 1].size;
          while (from > 0 && text[from - 1] == ' ') --from;
          text.erase(from, to - from);
          changed = true;
          break;
        }
      }
      // "of the orchid family", "of the mint family"
      if (!changed && rank + 1 < words.size() && words[rank + 1].text == "family") {
        std::size_t from = words[i].start;
        std::size_t to = words[rank + 1].start + words[rank + 1].size;
        while (from > 0 && text[from - 1] == ' ') --from;
        text.erase(from, to - from);
        changed = true;
      }
    }
  }
  // "(genus Felis)" left empty or holding only a Latin name.
  for (std::size_t open = text.find(" ("); open != std::string::npos;
       open = text.find(" (", open + 1)) {
    std::size_t close = text.find(')', open);
    if (close == std::string::npos) break;
    std::string inside = text.substr(open + 2, close - open - 2);
    if (inside.empty() || inside.rfind("genus ", 0) == 0 || inside.rfind("family ", 0) == 0) {
      text.erase(open, close + 1 - open);
      open = open == 0 ? 0 : open - 1;
    }
  }
  return trimmed(text);
}

// The gloss without notes on other words for the thing ("(`biscuit' is the
// British term)", "; `groundnut' is British"), which name other words for
// the answer, and with WordNet's `quotes' as 'quotes'.
std::string withoutUsageNotes(std::string text) {
  for (std::size_t quote = text.find('`'); quote != std::string::npos; quote = text.find('`')) {
    std::size_t open = text.rfind('(', quote);
    std::size_t close = open == std::string::npos ? open : text.find(')', quote);
    std::size_t semicolon = text.rfind(';', quote);
    if (open != std::string::npos && close != std::string::npos &&
        (semicolon == std::string::npos || semicolon < open)) {
      text.erase(open, close + 1 - open);
    } else if (semicolon != std::string::npos) {
      text.resize(semicolon);
    } else {
      std::replace(text.begin(), text.end(), '`', '\'');
    }
  }
  return trimmed(text);
}

// A gloss longer than a hint row cut before a clause that only adds detail
// ("..., usually ...", "... having ...", "... and ..."), when enough of it is
// left to define the word; empty when no such cut fits.
std::string shortenedDefinition(const std::string& text) {
  static constexpr std::string_view kBreaks[] = {
      ", ",       " (",        " and ",        " having ",     " with ",       " that ",
      " which ",  " usually ", " especially ", " often ",      " used ",       " found ",
      " native ", " growing ", " bearing ",    " containing ", " consisting ", " typically "};
  constexpr std::size_t kShortest = 24;
  std::size_t best = 0;
  for (std::string_view cut : kBreaks) {
    for (std::size_t at = text.find(cut); at != std::string::npos; at = text.find(cut, at + 1)) {
      if (at <= kMaxClueLength && at >= kShortest && at > best) best = at;
    }
  }
  if (best == 0) return {};
  std::string cut = text.substr(0, best);
  // An unclosed parenthesis or a dangling joining word reads as broken.
  if (std::count(cut.begin(), cut.end(), '(') != std::count(cut.begin(), cut.end(), ')')) return {};
  while (!cut.empty() && (cut.back() == ',' || cut.back() == ' ' || cut.back() == ';'))
    cut.pop_back();
  static constexpr std::string_view kDangling[] = {" of", " or",  " a",  " an", " the", " to",
                                                   " in", " for", " by", " as", " on"};
  for (std::string_view tail : kDangling) {
    if (endsWith(cut, tail)) return {};
  }
  return cut;
}

bool isUnfit(const ClueContext& context, std::string_view text) {
  return context.lexicon && context.lexicon->offensive().blocksText(text);
}

// True when every word of a phrase is familiar enough to clue with.
bool isFamiliarPhrase(const ClueContext& context, std::string_view phrase) {
  if (!context.lexicon) return true;
  for (const std::string& word : clueWords(phrase)) {
    if (context.lexicon->zipf(word) < 3.0) return false;
  }
  return true;
}

// The example sentences with the word blanked. Each blank must stand for the
// answer itself: "two ___ in a drawer" for KNIFE would need "knives".
std::vector<std::string> blankedExamples(const Synset& synset, std::string_view word,
                                         const ClueContext& context) {
  std::vector<std::string> found;
  for (const std::string& example : synset.examples) {
    std::string blanked;
    std::size_t copied = 0;
    bool hid = false;
    bool otherForm = false;
    for (const Token& token : tokens(example)) {
      if (!mentionsWord(token.text, word)) continue;
      otherForm = otherForm || token.text != word;
      blanked.append(example, copied, token.start - copied);
      blanked += "___";
      copied = token.start + token.size;
      hid = true;
    }
    blanked.append(example, copied);
    // WordNet quotes inside examples as `this': shown as 'this'.
    std::replace(blanked.begin(), blanked.end(), '`', '\'');
    if (hid && !otherForm && !givesAway(blanked, word) && !isUnfit(context, blanked) &&
        blanked.size() <= kMaxClueLength) {
      found.push_back("\"" + capitalised(blanked) + "\"");
    }
  }
  return found;
}

}  // namespace

std::optional<HandClues> loadHandClues(const std::string& path, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    if (error) *error = "cannot read hand clues " + path;
    return std::nullopt;
  }
  HandClues clues;
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    line = trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    std::size_t first = line.find('|');
    std::size_t second = first == std::string::npos ? first : line.find('|', first + 1);
    std::string word = lowerText(trimmed(line.substr(0, first)));
    if (second == std::string::npos || !isLowerAlpha(word)) {
      if (error)
        *error = path + ":" + std::to_string(number) + ": want WORD|first clue|second clue";
      return std::nullopt;
    }
    std::size_t third = line.find('|', second + 1);
    HandClue clue{
        {trimmed(line.substr(first + 1, second - first - 1)),
         trimmed(line.substr(second + 1,
                             third == std::string::npos ? std::string::npos : third - second - 1)),
         {}},
        {}};
    if (third != std::string::npos) {
      std::string ids = line.substr(third + 1);
      for (std::size_t at = 0; at < ids.size();) {
        std::size_t end = ids.find_first_of(" ,", at);
        if (end == std::string::npos) end = ids.size();
        if (end > at) clue.themes.push_back(ids.substr(at, end - at));
        at = end + 1;
      }
    }
    clues[word] = std::move(clue);
  }
  return clues;
}

bool mentionsWord(std::string_view text, std::string_view word) {
  if (word.empty()) return false;
  const std::vector<std::string> wordStems = stems(word);
  for (const Token& token : tokens(text)) {
    if (token.text.find(word) != std::string::npos) return true;
    for (const std::string& stem : wordStems) {
      if (token.text.rfind(stem, 0) == 0) return true;
    }
    for (const auto& [singular, plural] : kIrregular) {
      if (word == singular && token.text == plural) return true;
    }
  }
  return false;
}

std::vector<std::string> clueWords(std::string_view text) {
  std::vector<std::string> words;
  for (Token& token : tokens(text)) words.push_back(std::move(token.text));
  return words;
}

bool givesAway(const std::vector<std::string>& words, std::string_view answer) {
  if (answer.empty()) return false;
  const std::vector<std::string> answerStems = stems(answer);
  for (const std::string& word : words) {
    // The answer, or a form of it, inside the clue word.
    if (word.find(answer) != std::string::npos) return true;
    for (const std::string& stem : answerStems) {
      if (word.starts_with(stem)) return true;
    }
    for (const auto& [singular, plural] : kIrregular) {
      if ((answer == singular && word == plural) || (answer == plural && word == singular)) {
        return true;
      }
    }
    // The clue word, its singular or its stem inside the answer.
    if (sitsIn(word, answer)) return true;
    if (std::string singular = singularOf(word); !singular.empty() && sitsIn(singular, answer)) {
      return true;
    }
    if (std::string stem = stemOf(word); stem.size() >= 3 && !isFunctionWord(stem)) {
      if (answer.starts_with(stem)) return true;
      // falling -> fall, at the end of SNOWFALL
      if (stem.size() >= 4 && answer.ends_with(stem)) return true;
      // swimming -> swimm -> swim, inside SWIMSUIT
      if (stem.size() >= 4 && stem[stem.size() - 1] == stem[stem.size() - 2] &&
          answer.starts_with(stem.substr(0, stem.size() - 1))) {
        return true;
      }
    }
    // A long shared stem: gardener and gardening, carry and carrier, warm-
    // hearted and warmth.
    const std::size_t shared = commonPrefix(word, answer);
    if (word.size() >= 5 && shared >= 5) return true;
    if (shared >= 4 && shared * 3 >= std::min(word.size(), answer.size()) * 2) return true;
  }
  return false;
}

bool givesAway(std::string_view text, std::string_view answer) {
  return givesAway(clueWords(text), answer);
}

bool isVariantSpelling(std::string_view synonym, std::string_view answer) {
  std::string joined;
  for (char c : synonym) {
    if (isLetter(c)) joined.push_back(lower(c));
  }
  if (joined.empty() || answer.empty()) return false;
  if (joined == answer) return true;
  if (joined[0] != answer[0]) return false;
  const bool answerLonger = answer.size() >= joined.size();
  std::string_view shorter = answerLonger ? std::string_view(joined) : answer;
  std::string_view longer = answerLonger ? answer : std::string_view(joined);
  const std::size_t distance = editDistance(shorter, longer);
  if (distance <= 1 || (shorter.size() >= 4 && distance <= 2)) return true;
  return shorter.back() == longer.back() && shorter.size() * 5 >= longer.size() * 3 &&
         isSubsequence(shorter, longer);
}

std::optional<CluePair> makeClues(const WordNet& wordNet, const Synset& synset,
                                  std::string_view word, ClueRejection* rejection,
                                  const ClueContext& context) {
  auto reject = [&](ClueRejection why) {
    if (rejection) *rejection = why;
    return std::nullopt;
  };
  if (context.handClues) {
    if (auto it = context.handClues->find(std::string(word));
        it != context.handClues->end() && it->second.fits(context.themeId)) {
      if (rejection) *rejection = ClueRejection::None;
      return it->second.clues;
    }
  }
  std::string definition = withoutUsageNotes(withoutTaxonomy(withoutLabels(synset.definition)));
  if (definition.size() > kMaxClueLength) {
    // A long gloss often lists alternatives after a semicolon; the first
    // clause alone is still a definition.
    if (auto semicolon = definition.find(';'); semicolon != std::string::npos) {
      definition.resize(semicolon);
    }
  }
  if (definition.size() > kMaxClueLength) {
    if (std::string shorter = shortenedDefinition(definition); !shorter.empty())
      definition = std::move(shorter);
  }
  if (definition.empty()) return reject(ClueRejection::NoDefinition);
  if (definition.size() > kMaxClueLength) return reject(ClueRejection::DefinitionTooLong);
  // "And ..." continues another entry's gloss and reads as nothing alone.
  if (lowerText(definition.substr(0, 4)) == "and ") return reject(ClueRejection::NoDefinition);
  if (givesAway(definition, word)) return reject(ClueRejection::DefinitionNamesWord);
  if (isUnfit(context, definition)) return reject(ClueRejection::Unfit);

  // Every fair second clue in order of preference: the first is shown, the
  // next one when the answer comes back.
  std::vector<std::string> seconds;
  for (std::string& example : blankedExamples(synset, word, context)) {
    if (seconds.size() < 2) seconds.push_back(std::move(example));
  }
  for (const std::string& lemma : synset.lemmas) {
    // FLU inside INFLUENZA: a synonym that is part of the answer.
    if (isProperName(lemma) || lemma.size() > 40 || givesAway(lemma, word) ||
        word.find(lowerText(lemma)) != std::string_view::npos || isVariantSpelling(lemma, word) ||
        isUnfit(context, lemma) || !isFamiliarPhrase(context, lemma)) {
      continue;
    }
    seconds.push_back("Also called " + lemma);
    if (seconds.size() >= 2) break;
  }
  // Another sense people know, told as such: BAT "Also: a club used for
  // hitting a ball". Only senses the word is as well known by, so that the
  // clue leads to the word and not away from it.
  if (seconds.size() < 2) {
    if (const auto* senses = wordNet.senses(word)) {
      for (std::uint32_t offset : *senses) {
        const Synset* other = wordNet.find(offset);
        if (!other || other == &synset || other->offset == synset.offset) continue;
        if (!wordNet.isDominantSense(word, *other)) continue;
        std::string gloss = withoutTaxonomy(withoutLabels(other->definition));
        if (auto semicolon = gloss.find(';'); semicolon != std::string::npos)
          gloss.resize(semicolon);
        if (gloss.empty() || gloss.size() > kMaxOtherSenseLength ||
            lowerText(gloss.substr(0, 4)) == "and " || givesAway(gloss, word) ||
            isUnfit(context, gloss) || gloss == definition) {
          continue;
        }
        seconds.push_back("Also: " + gloss);
        break;
      }
    }
  }
  // The familiar category: the parent, or its parent when the parent is
  // jargon ("gallinaceous bird"). "A kind of fruit" on a
  // fruit level, "A kind of bird" among Wild Birds, or "A kind of oscine"
  // says nothing; nor do the top categories ("A kind of object").
  const std::string themeTitle = lowerText(context.themeTitle);
  const std::vector<std::string> titleWords = clueWords(themeTitle);
  auto inTitle = [&](const std::string& lowered) {
    for (const std::string& titleWord : titleWords) {
      if (titleWord == lowered || titleWord == lowered + "s" || titleWord == lowered + "es")
        return true;
    }
    return lowered == themeTitle;
  };
  static const std::unordered_set<std::string_view> kTooGeneral = {"entity",
                                                                   "physical entity",
                                                                   "abstraction",
                                                                   "object",
                                                                   "whole",
                                                                   "artifact",
                                                                   "thing",
                                                                   "matter",
                                                                   "organism",
                                                                   "being",
                                                                   "living thing",
                                                                   "causal agent",
                                                                   "instrumentality",
                                                                   "group",
                                                                   "act",
                                                                   "event",
                                                                   "attribute",
                                                                   "state",
                                                                   "relation",
                                                                   "psychological feature",
                                                                   "measure",
                                                                   "communication",
                                                                   "part",
                                                                   "substance",
                                                                   "unit",
                                                                   "structure",
                                                                   "device",
                                                                   "content",
                                                                   "activity",
                                                                   "person"};
  std::vector<std::uint32_t> level = synset.hypernyms;
  bool blocked = false;
  for (int up = 0; up < 2 && seconds.size() < 2 && !level.empty() && !blocked; ++up) {
    std::vector<std::uint32_t> next;
    bool found = false;
    for (std::uint32_t parent : level) {
      const Synset* category = wordNet.find(parent);
      if (!category || category->lemmas.empty()) continue;
      next.insert(next.end(), category->hypernyms.begin(), category->hypernyms.end());
      const std::string& name = category->lemmas.front();
      const std::string lowered = lowerText(name);
      const bool jargon = !isFamiliarPhrase(context, name);
      if (isProperName(name) || givesAway(name, word) || lowered == context.themeLemma ||
          inTitle(lowered) || kTooGeneral.count(lowered) || isUnfit(context, name) || jargon) {
        // Only past jargon is the grandparent still close: above the theme
        // it misleads (NAIL "A kind of restraint" above fasteners).
        if (up == 0 && !jargon) blocked = true;
        continue;
      }
      seconds.push_back("A kind of " + name);
      found = true;
      break;
    }
    if (found) break;
    level = std::move(next);
  }
  CluePair clues{capitalised(definition), seconds.empty() ? std::string() : seconds[0],
                 seconds.size() > 1 ? seconds[1] : std::string()};
  if (rejection) *rejection = ClueRejection::None;
  return clues;
}

}  // namespace verbora::content
