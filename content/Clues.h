#pragma once
// The two clues of a target word. The first is its WordNet definition, which
// must never name the word or a form of it (a clue that gives the answer away
// is no clue). The second is, in this order of preference, an example
// sentence with the word blanked out, a synonym, or the word's category
// ("A kind of fruit"); it is empty when none of them keeps the word hidden.
//
// Pure functions; any thread.

#include "content/WordNet.h"

#include <optional>
#include <string>
#include <string_view>

namespace verbora::content {

// The longest first clue the hint row shows comfortably.
inline constexpr std::size_t kMaxClueLength = 110;

// Why a word got no clue pair.
enum class ClueRejection { None, NoDefinition, DefinitionNamesWord, DefinitionTooLong };

struct CluePair {
  std::string first;
  std::string second;
};

// True when `text` contains lower-case `word` or a form of it: any letter run
// holding the word, an inflection or derivation sharing its stem
// (knife/knives, teacher/teaching), or a listed irregular form.
bool mentionsWord(std::string_view text, std::string_view word);

// The clues of lower-case `word` taken from `synset`; empty with the reason
// in *rejection when the definition is missing, too long or names the word.
std::optional<CluePair> makeClues(const WordNet& wordNet, const Synset& synset,
                                  std::string_view word, ClueRejection* rejection);

}  // namespace verbora::content
