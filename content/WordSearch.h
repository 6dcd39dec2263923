#pragma once
// Makes one word-search puzzle: themed words whose paths tile the grid, that
// pass the letter gates of TraceGate.h (each target traceable only along its
// own path, no blocked word traceable anywhere).
//
// A pure function of its inputs and Random stream; any thread.

#include "content/GateStats.h"
#include "content/Random.h"
#include "content/Themes.h"
#include "content/TraceGate.h"
#include "core/records/ContentRecords.h"

#include <optional>
#include <vector>

namespace verbora::content {

struct PuzzleShape {
  int columns = 0;
  int rows = 0;
  int maxTier = kTargetTier;  // commonness limit for the words
};

// Attempts (length choice, tiling, word assignment) before giving up.
inline constexpr int kPuzzleAttempts = 60;

// The words of one puzzle with grid positions and two hints each, or empty
// when the pool cannot fill the grid within kPuzzleAttempts.
std::optional<std::vector<WordDetails>> buildPuzzle(const ThemePool& pool, PuzzleShape shape,
                                                    const TraceBlocklist& blocklist,
                                                    Random& random, GateStats& stats);

// The letters a puzzle puts on its grid (a space where no word names a cell).
LetterGrid lettersOf(const std::vector<WordDetails>& words, int columns, int rows);

}  // namespace verbora::content
