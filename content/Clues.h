#pragma once
// The two clues of a target word. The first is its WordNet definition (or a
// reviewed hand clue from content/data/clues.txt for the common words whose
// definitions name themselves: ORANGE, TEA, CAT). The second is, in this
// order of preference, an example sentence with the word blanked out, a
// synonym, another sense the word is as well known by ("Also: a club used
// for hitting a ball"), or the word's familiar category ("A kind of fruit");
// it is empty when none of them is fair.
//
// A fair clue never gives the answer away, in either direction: it names no
// form of the answer, no word of it is part of the answer (EAGLET "A young
// eagle", WATCHDOG "guard dog"), it shares no long stem with it (MOWER
// "mowing"), and a synonym is no variant spelling (DOUGHNUT "donut", MEATLOAF
// "meat loaf"). Dictionary labels such as "(usually in the plural)" are
// stripped; glosses that start "And ", examples whose blank stands for
// another form of the word, a category that is only the theme, and unfit
// words (see Offensive.h) are left out.
//
// Pure functions; any thread.

#include "content/Offensive.h"
#include "content/WordNet.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace verbora::content {

class Lexicon;

// The longest first clue the hint row shows comfortably.
inline constexpr std::size_t kMaxClueLength = 110;
// The longest gloss of another sense shown as a second clue.
inline constexpr std::size_t kMaxOtherSenseLength = 80;

// Why a word got no clue pair.
enum class ClueRejection { None, NoDefinition, DefinitionNamesWord, DefinitionTooLong, Unfit };

struct CluePair {
  std::string first;
  std::string second;
  std::string alternative;  // another fair second clue, for the answer's next use; may be empty
};

// A reviewed clue pair, and the ids of the themes whose sense it clues
// (empty: every theme). CHERRY's fruit clue is no clue on a colour level.
struct HandClue {
  CluePair clues;
  std::vector<std::string> themes;

  bool fits(const std::string& themeId) const {
    return themes.empty() || std::find(themes.begin(), themes.end(), themeId) != themes.end();
  }
};

// Reviewed clues by lower-case word.
using HandClues = std::unordered_map<std::string, HandClue>;

// Reads `WORD|first clue|second clue[|theme ids]` lines ('#' comments);
// empty with a reason in *error when the file is missing or a line is
// malformed.
std::optional<HandClues> loadHandClues(const std::string& path, std::string* error);

// True when `text` contains lower-case `word` or a form of it: any letter run
// holding the word, an inflection or derivation sharing its stem
// (knife/knives, teacher/teaching), or a listed irregular form.
bool mentionsWord(std::string_view text, std::string_view word);

// The lower-case letter runs of a text.
std::vector<std::string> clueWords(std::string_view text);

// True when a clue made of `words` (see clueWords) gives lower-case `answer`
// away in either direction (see above).
bool givesAway(const std::vector<std::string>& words, std::string_view answer);
bool givesAway(std::string_view text, std::string_view answer);

// True when lower-case `synonym` is only another spelling of `answer`:
// the same letters with a space or hyphen, or a near spelling.
bool isVariantSpelling(std::string_view synonym, std::string_view answer);

// What the clue maker checks against besides the word itself.
struct ClueContext {
  const Lexicon* lexicon = nullptr;  // familiarity of a category, unfit words
  const HandClues* handClues = nullptr;
  std::string themeLemma;  // a category equal to the theme says nothing
  std::string themeTitle;
  std::string themeId;  // which hand clues fit
};

// The clues of lower-case `word` taken from `synset`; empty with the reason
// in *rejection when the definition is missing, too long or not fair.
std::optional<CluePair> makeClues(const WordNet& wordNet, const Synset& synset,
                                  std::string_view word, ClueRejection* rejection,
                                  const ClueContext& context = {});

}  // namespace verbora::content
