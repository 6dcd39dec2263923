/*
 * Parses the content document and checks its puzzles, dates, times and reward kinds, collecting
 * problems as it goes instead of stopping at the first. loadGameJson parses the text and hands the
 * document to validateGameJson, which walks levels, then events, then daily challenges. All three
 * go through validatePuzzle, whose findings do not know where the puzzle sits until
 * appendAddressed fills that in. Problems about a puzzle or entry as a whole carry word index -1.
 */
#include "core/records/ContentValidator.h"

#include "core/records/GridFormat.h"

#include <exception>

namespace verbora {
namespace {

// Section Level and index 0 are placeholders that appendAddressed overwrites; a direct caller of
// validatePuzzle sees them as they are.
ContentProblem problem(ContentRule rule, int wordIndex, std::string message) {
  return ContentProblem{rule, ContentSection::Level, 0, wordIndex, std::move(message)};
}

// Accepts exactly `size` ASCII digits, so signs and spaces, which std::stoi and std::stol would
// let through, are refused.
bool isDigits(std::string_view text, std::size_t size) {
  if (text.size() != size) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Checks nothing itself: callers first make sure that both positions exist and hold digits. "0930"
// at 2 gives 3 * 10 + 0 = 30.
int twoDigits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// 2024 and 2000 are leap years, 1900 is not.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// DDMMYYYY as a sortable YYYYMMDD number.
long sortableDate(std::string_view text) {
  // "05032024" gives 2024 * 10000 + 3 * 100 + 5 = 20240305. The text must already have passed
  // isValidEventDate.
  return std::stol(std::string(text.substr(4, 4))) * 10000 + twoDigits(text, 2) * 100 +
         twoDigits(text, 0);
}

// The rules an event and a daily challenge share with a level, re-addressed.
void appendAddressed(std::vector<ContentProblem>& out, std::vector<ContentProblem> found,
                     ContentSection section, int index) {
  // `found` is a copy owned by this function, so its messages can be moved out. The word index
  // stays; `index` is the list position for a level but the event_id for events and challenges.
  for (ContentProblem& p : found) {
    p.section = section;
    p.index = index;
    out.push_back(std::move(p));
  }
}

// An empty kind is reported too. The message spells out the accepted kinds, so it has to change
// along with isKnownRewardKind.
void checkReward(std::vector<ContentProblem>& out, std::string_view kind, ContentSection section,
                 int eventId) {
  if (isKnownRewardKind(kind)) return;
  out.push_back(
      {ContentRule::RewardKindUnknown, section, eventId, -1,
       "reward kind \"" + std::string(kind) + "\" is not one of coins, lens, bullseye, compass"});
}

}  // namespace

const char* ruleName(ContentRule rule) {
  switch (rule) {
    case ContentRule::GridTypeMalformed:
      return "grid-type-malformed";
    case ContentRule::NoWords:
      return "no-words";
    case ContentRule::PositionMalformed:
      return "position-malformed";
    case ContentRule::CellCountMismatch:
      return "cell-count-mismatch";
    case ContentRule::CellsNotAdjacent:
      return "cells-not-adjacent";
    case ContentRule::CellMissing:
      return "cell-missing";
    case ContentRule::CellDuplicated:
      return "cell-duplicated";
    case ContentRule::HintCount:
      return "hint-count";
    case ContentRule::DateMalformed:
      return "date-malformed";
    case ContentRule::TimeMalformed:
      return "time-malformed";
    case ContentRule::EventEndsBeforeStart:
      return "event-ends-before-start";
    case ContentRule::RewardKindUnknown:
      return "reward-kind-unknown";
  }
  // Reached only by a value that matches no case above.
  return "unknown";
}

// Checks each word by itself while counting how often each cell is used, then reads the counts to
// find cells that no word covers or that are named more than once.
std::vector<ContentProblem> validatePuzzle(std::string_view gridType,
                                           const std::vector<WordDetails>& words) {
  std::vector<ContentProblem> found;
  auto size = parseGridType(gridType);
  if (!size) {
    found.push_back(problem(
        ContentRule::GridTypeMalformed, -1,
        "grid_type \"" + std::string(gridType) + "\" is not <columns>X<rows> with a capital X"));
  }
  if (words.empty()) found.push_back(problem(ContentRule::NoWords, -1, "the puzzle has no words"));

  // A malformed grid type leaves 0 cells: the words still get their hint check, and the cell loop
  // at the end does not run.
  const int cellCount = size ? size->cellCount() : 0;
  // Cells are numbered from 1, so the extra slot lets a cell number serve as the index; slot 0 is
  // not reported on.
  std::vector<int> uses(static_cast<std::size_t>(cellCount) + 1, 0);
  for (std::size_t w = 0; w < words.size(); ++w) {
    const WordDetails& word = words[w];
    const int wordIndex = static_cast<int>(w);
    const std::string label = "word " + std::to_string(w + 1) + " \"" + word.word + "\"";
    if (word.hint.size() != 2) {
      found.push_back(problem(
          ContentRule::HintCount, wordIndex,
          label + " has " + std::to_string(word.hint.size()) + " hint entries instead of 2"));
    }
    // Without a grid size there is no cell range or column count to check positions against.
    if (!size) continue;
    std::string reason;
    auto cells = parseGridPosition(word.word_gridposition, cellCount, &reason);
    if (!cells) {
      found.push_back(problem(ContentRule::PositionMalformed, wordIndex,
                              label + ": word_gridposition " + reason));
      // None of this word's cells are counted, so one bad position can also bring up CellMissing
      // for cells that no other word names.
      continue;
    }
    // A wrong count does not end the word's checks; the cells it does name are still counted and
    // compared.
    if (cells->size() != word.word.size()) {
      found.push_back(problem(ContentRule::CellCountMismatch, wordIndex,
                              label + " has " + std::to_string(word.word.size()) +
                                  " characters but " + std::to_string(cells->size()) + " cells"));
    }
    // Each cell is compared with the one before it, so n cells give up to n - 1 adjacency
    // problems.
    for (std::size_t i = 0; i < cells->size(); ++i) {
      ++uses[static_cast<std::size_t>((*cells)[i])];
      if (i > 0 && !areOrthogonalNeighbours((*cells)[i - 1], (*cells)[i], size->columns)) {
        found.push_back(problem(ContentRule::CellsNotAdjacent, wordIndex,
                                label + ": cells " + std::to_string((*cells)[i - 1]) + " and " +
                                    std::to_string((*cells)[i]) + " are not neighbours"));
      }
    }
  }
  // Judged only after all words are counted, so a cell shared by two words yields one problem
  // saying "named 2 times", not one per word.
  for (int cell = 1; cell <= cellCount; ++cell) {
    int count = uses[static_cast<std::size_t>(cell)];
    if (count == 0) {
      found.push_back(problem(ContentRule::CellMissing, -1,
                              "cell " + std::to_string(cell) + " belongs to no word"));
    } else if (count > 1) {
      found.push_back(problem(
          ContentRule::CellDuplicated, -1,
          "cell " + std::to_string(cell) + " is named " + std::to_string(count) + " times"));
    }
  }
  return found;
}

std::vector<ContentProblem> validateLevel(const LevelData& level, int levelIndex) {
  std::vector<ContentProblem> found;
  appendAddressed(found, validatePuzzle(level.grid_type, level.words), ContentSection::Level,
                  levelIndex);
  return found;
}

// The digit check comes first because the conversions below rely on it. "29022024" passes, while
// "29022023" fails since February 2023 ends on day 28.
bool isValidEventDate(std::string_view text) {
  if (!isDigits(text, 8)) return false;
  int day = twoDigits(text, 0);
  int month = twoDigits(text, 2);
  int year = std::stoi(std::string(text.substr(4, 4)));
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be known to be 1 to 12 before it indexes kDays below.
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  int last = kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
  return day <= last;
}

// The length and digit check short-circuits the rest, so twoDigits does not read past a short
// text. "2359" is the last time accepted; "2400" is refused.
bool isValidEventTime(std::string_view text) {
  return isDigits(text, 4) && twoDigits(text, 0) <= 23 && twoDigits(text, 2) <= 59;
}

// Exact, case-sensitive match on the same four keys that rewardFromKey accepts; a new key is
// needed in both places.
bool isKnownRewardKind(std::string_view kind) {
  return kind == "coins" || kind == "lens" || kind == "bullseye" || kind == "compass";
}

std::vector<ContentProblem> validateGameJson(const GameJson& document) {
  std::vector<ContentProblem> found;
  for (std::size_t i = 0; i < document.levels_info.size(); ++i) {
    auto level = validateLevel(document.levels_info[i], static_cast<int>(i));
    found.insert(found.end(), level.begin(), level.end());
  }
  for (const GameEvents& event : document.events) {
    const auto section = ContentSection::Event;
    appendAddressed(found, validatePuzzle(event.grid_type, event.words), section, event.event_id);
    // One bad date does not hide the other: both are checked, and the flag only decides whether
    // start and end are compared.
    bool datesValid = true;
    for (const std::string* date : {&event.start_date, &event.end_date}) {
      if (!isValidEventDate(*date)) {
        datesValid = false;
        found.push_back({ContentRule::DateMalformed, section, event.event_id, -1,
                         "date \"" + *date + "\" is not a DDMMYYYY date"});
      }
    }
    bool timesValid = true;
    for (const std::string* time : {&event.start_time, &event.end_time}) {
      if (!isValidEventTime(*time)) {
        timesValid = false;
        found.push_back({ContentRule::TimeMalformed, section, event.event_id, -1,
                         "time \"" + *time + "\" is not HHMM"});
      }
    }
    // The conversions need well-formed text, so an event with a bad date or time gets no order
    // check.
    if (datesValid && timesValid) {
      long start = sortableDate(event.start_date) * 10000 + std::stol(event.start_time);
      long end = sortableDate(event.end_date) * 10000 + std::stol(event.end_time);
      // An event whose start and end are equal is accepted.
      if (end < start) {
        found.push_back({ContentRule::EventEndsBeforeStart, section, event.event_id, -1,
                         "the event ends before it starts"});
      }
    }
    checkReward(found, event.event_reward_type, section, event.event_id);
  }
  for (const GameDailyChallenge& challenge : document.dailychallenge) {
    const auto section = ContentSection::DailyChallenge;
    appendAddressed(found, validatePuzzle(challenge.grid_type, challenge.words), section,
                    challenge.event_id);
    checkReward(found, challenge.event_reward_type, section, challenge.event_id);
  }
  return found;
}

LoadedGameJson loadGameJson(std::string_view text) {
  LoadedGameJson result;
  try {
    if (!io::fromJson(text, result.document, &result.parseError)) {
      // Drops whatever was read before the failure, so the caller gets an empty document with the
      // error.
      result.document = GameJson{};
      // Keeps the error text non-empty, since that is what marks a failed parse; rule violations
      // go to `problems` and leave the document in place.
      if (result.parseError.empty()) result.parseError = "unreadable content document";
      return result;
    }
    result.problems = validateGameJson(result.document);
  } catch (const std::exception& e) {
    // Only allocation failure can get here; report it like a parse failure.
    result.document = GameJson{};
    result.problems.clear();
    result.parseError = e.what();
  }
  return result;
}

}  // namespace verbora
