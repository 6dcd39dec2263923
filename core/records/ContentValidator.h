#pragma once
// Checks the content document against the rules the game relies on but never
// checks itself: the word-search puzzle rules (the words tile the grid, one
// cell per character, consecutive cells are orthogonal neighbours, two hint
// entries per word, a well-formed grid_type) and the document rules (event
// dates DDMMYYYY and times HHMM, reward keys "coins", "lens", "bullseye",
// "compass").
//
// Used by the content generator on everything it writes and by readers that
// want to refuse or report bad content; the board itself never crashes on bad
// content (it skips what it cannot place). Pure functions, any thread.

#include "core/records/ContentRecords.h"

#include <string>
#include <string_view>
#include <vector>

namespace verbora {

// The rule a problem breaks.
enum class ContentRule {
  GridTypeMalformed,     // grid_type is not "<columns>X<rows>"
  NoWords,               // a puzzle without target words
  PositionMalformed,     // a word_gridposition piece is not a cell number of the grid
  CellCountMismatch,     // a word has more or fewer cells than characters
  CellsNotAdjacent,      // two consecutive cells of a word are not orthogonal neighbours
  CellMissing,           // a cell of the grid belongs to no word
  CellDuplicated,        // a cell is named more than once
  HintCount,             // a word does not have exactly two hint entries
  DateMalformed,         // an event date is not a real DDMMYYYY date
  TimeMalformed,         // an event time is not HHMM on a 24-hour clock
  EventEndsBeforeStart,  // an event's end lies before its start
  RewardKindUnknown,     // a reward key other than the four known ones
};

// Short stable name of a rule ("cell-missing"), for logs and reports.
const char* ruleName(ContentRule rule);

// Which part of the document a problem is in.
enum class ContentSection { Level, Event, DailyChallenge, Document };

// One broken rule. `index` is the 0-based entry of levels_info for a level and
// the `event_id` for an event or daily challenge; `wordIndex` is the 0-based
// word, or -1 when the problem is not about one word.
struct ContentProblem {
  ContentRule rule;
  ContentSection section = ContentSection::Level;
  int index = 0;
  int wordIndex = -1;
  std::string message;
};

// Checks one puzzle (grid size text and words). Problems come back with
// section Level and index 0; callers re-address them.
std::vector<ContentProblem> validatePuzzle(std::string_view gridType,
                                           const std::vector<WordDetails>& words);

// Checks one level of the level map; `levelIndex` is its 0-based entry.
std::vector<ContentProblem> validateLevel(const LevelData& level, int levelIndex);

// Checks a whole document: every level, event and daily challenge.
std::vector<ContentProblem> validateGameJson(const GameJson& document);

// True when `text` is a real calendar date written DDMMYYYY.
bool isValidEventDate(std::string_view text);

// True when `text` is HHMM with hours 00..23 and minutes 00..59.
bool isValidEventTime(std::string_view text);

// True for "coins", "lens", "bullseye" and "compass".
bool isKnownRewardKind(std::string_view kind);

// The outcome of reading a document. When `parseError` is not empty the text
// was not a GameJson (not JSON, or a key of the wrong type) and `document` is
// empty; otherwise `problems` lists every broken rule (empty when sound).
struct LoadedGameJson {
  GameJson document;
  std::vector<ContentProblem> problems;
  std::string parseError;
  bool isReadable() const { return parseError.empty(); }
};

// Parses and validates a content document. Never throws.
LoadedGameJson loadGameJson(std::string_view text);

}  // namespace verbora
