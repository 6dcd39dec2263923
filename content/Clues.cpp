#include "content/Clues.h"

#include <array>
#include <vector>

namespace verbora::content {
namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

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
    if (stem.size() >= 4 || (stem.size() == 3 && word.size() <= 4)) found.push_back(std::move(stem));
  };
  std::string base(word);
  add(base);
  static constexpr std::string_view kSuffixes[] = {"ies", "es", "s", "ing", "ed", "er", "or",
                                                    "ist", "ment", "ness", "ion", "e", "y"};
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

constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kIrregular{{
    {"foot", "feet"}, {"tooth", "teeth"}, {"goose", "geese"}, {"mouse", "mice"},
    {"louse", "lice"}, {"child", "children"}, {"ox", "oxen"}, {"die", "dice"},
    {"person", "people"}}};

std::string capitalised(std::string text) {
  if (!text.empty()) text[0] = (text[0] >= 'a' && text[0] <= 'z') ? static_cast<char>(text[0] - 32) : text[0];
  return text;
}

bool isProperName(const std::string& lemma) {
  return !lemma.empty() && lemma[0] >= 'A' && lemma[0] <= 'Z';
}

// An example sentence with every letter run holding the word blanked.
std::optional<std::string> blankedExample(const Synset& synset, std::string_view word) {
  for (const std::string& example : synset.examples) {
    std::string blanked;
    std::size_t copied = 0;
    bool hid = false;
    for (const Token& token : tokens(example)) {
      if (!mentionsWord(token.text, word)) continue;
      blanked.append(example, copied, token.start - copied);
      blanked += "___";
      copied = token.start + token.size;
      hid = true;
    }
    blanked.append(example, copied);
    if (hid && !mentionsWord(blanked, word) && blanked.size() <= kMaxClueLength) {
      return "\"" + capitalised(blanked) + "\"";
    }
  }
  return std::nullopt;
}

}  // namespace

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

std::optional<CluePair> makeClues(const WordNet& wordNet, const Synset& synset,
                                  std::string_view word, ClueRejection* rejection) {
  auto reject = [&](ClueRejection why) {
    if (rejection) *rejection = why;
    return std::nullopt;
  };
  std::string definition = synset.definition;
  if (definition.size() > kMaxClueLength) {
    // A long gloss often lists alternatives after a semicolon; the first
    // clause alone is still a definition.
    if (auto semicolon = definition.find(';'); semicolon != std::string::npos) {
      definition.resize(semicolon);
    }
  }
  if (definition.empty()) return reject(ClueRejection::NoDefinition);
  if (definition.size() > kMaxClueLength) return reject(ClueRejection::DefinitionTooLong);
  if (mentionsWord(definition, word)) return reject(ClueRejection::DefinitionNamesWord);

  CluePair clues{capitalised(definition), {}};
  if (auto example = blankedExample(synset, word)) {
    clues.second = *example;
  } else {
    for (const std::string& lemma : synset.lemmas) {
      if (isProperName(lemma) || mentionsWord(lemma, word) || lemma.size() > 40) continue;
      clues.second = "Also called " + lemma;
      break;
    }
  }
  if (clues.second.empty()) {
    for (std::uint32_t parent : synset.hypernyms) {
      const Synset* category = wordNet.find(parent);
      if (!category || category->lemmas.empty()) continue;
      const std::string& name = category->lemmas.front();
      if (isProperName(name) || mentionsWord(name, word)) continue;
      clues.second = "A kind of " + name;
      break;
    }
  }
  if (rejection) *rejection = ClueRejection::None;
  return clues;
}

}  // namespace verbora::content
