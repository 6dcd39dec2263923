#pragma once
// Makes one word-search puzzle: themed words whose paths tile the grid, that
// pass the letter gates of TraceGate.h (each target traceable only along its
// own path, no blocked word traceable outside a target's own letters, no
// other word of the theme traceable as a decoy), and whose clues name no
// other target of the puzzle.
//
// A pure function of its inputs and Random stream; any thread.

#include "content/GateStats.h"
#include "content/Random.h"
#include "content/Themes.h"
#include "content/TraceGate.h"
#include "core/records/ContentRecords.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace verbora::content {

struct PuzzleShape {
  int columns = 0;
  int rows = 0;
  int maxTier = kTargetTier;  // commonness limit for the words
  double minZipf = 0;         // familiarity floor for the words
};

// Answers recently used or used up across the set, upper case: never chosen;
// and how often each answer was used so far: the least used are preferred.
struct AnswerUse {
  const std::unordered_set<std::string>* avoid = nullptr;
  const std::unordered_map<std::string, int>* uses = nullptr;
};

// Attempts (length choice, tiling, word assignment) before giving up.
inline constexpr int kPuzzleAttempts = 60;

// The words of one puzzle with grid positions and two hints each, or empty
// when the pool cannot fill the grid within kPuzzleAttempts.
std::optional<std::vector<WordDetails>> buildPuzzle(const ThemePool& pool, PuzzleShape shape,
                                                    const TraceBlocklist& blocklist, Random& random,
                                                    GateStats& stats, AnswerUse use = {});

// Where each cell lies on the words' paths (see TraceBlocklist::findIn).
std::vector<int> placesOf(const std::vector<WordDetails>& words, int columns, int rows);

// The letters a puzzle puts on its grid (a space where no word names a cell).
LetterGrid lettersOf(const std::vector<WordDetails>& words, int columns, int rows);

}  // namespace verbora::content
