#pragma once
// Cuts a word-search grid into paths of given lengths: every cell in exactly
// one path, consecutive cells of a path orthogonal neighbours, paths free to
// turn. The words of a level are then written along the paths.
//
// The search grows each path as a self-avoiding walk from the first empty
// cell in reading order and, after every placed path, checks that each empty
// region can still be filled exactly by some of the remaining lengths
// (subset sums per region); it backtracks when not. When a step budget runs
// out it falls back to a random Hamiltonian path of the grid (a snake mixed
// by backbite moves) cut into the lengths, which always succeeds.
//
// Pure functions on values; safe from any thread with its own Random.

#include "content/Random.h"

#include <vector>

namespace verbora::content {

// One path of a tiling: 1-based cell numbers in reading order of the word.
using CellPath = std::vector<int>;

struct Tiling {
  std::vector<CellPath> paths;  // one per requested length, in request order
  bool usedFallback = false;    // the Hamiltonian fallback made it
};

// How many search steps the growth may take before the fallback.
inline constexpr int kTilingStepBudget = 1500;

// Tiles a columns x rows grid with paths of `lengths` (which must sum to the
// cell count and be positive). Paths run in a random direction.
Tiling tileGrid(int columns, int rows, const std::vector<int>& lengths, Random& random,
                int stepBudget = kTilingStepBudget);

// True when every empty region of `occupied` (row-major, true = taken) can be
// filled exactly by a sub-multiset of `remaining` lengths, judged region by
// region. A region smaller than every remaining length fails.
bool regionsFillable(const std::vector<bool>& occupied, int columns, int rows,
                     const std::vector<int>& remaining);

}  // namespace verbora::content
