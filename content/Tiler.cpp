/*
 * Cuts a grid into paths of side-by-side cells with given lengths, so that each cell belongs to
 * one path. tileGrid first runs GrowthSearch, a random backtracking search that regionsFillable
 * prunes and a step budget bounds. If that fails, it slices one random path through the whole
 * grid. The randomness comes only from the Random passed in, so the order of its calls is part of
 * the result.
 */
#include "content/Tiler.h"

#include <algorithm>
#include <bitset>

namespace verbora::content {
namespace {

constexpr int kMaxCells = 4096;
// Read in pairs, the two arrays give up, right, down and left.
constexpr int kStepRow[4] = {-1, 0, 1, 0};
constexpr int kStepCol[4] = {0, 1, 0, -1};

// The sizes a multiset of lengths can sum to, as a bit set.
std::bitset<kMaxCells + 1> subsetSums(const std::vector<int>& lengths) {
  // Bit s is set when some of the lengths add up to s. Each length is shifted in once, so it is
  // used at most once: 3 and 5 give 0, 3, 5 and 8. Sums above kMaxCells fall off the end.
  std::bitset<kMaxCells + 1> sums;
  sums[0] = true;
  for (int length : lengths) sums |= sums << static_cast<std::size_t>(length);
  return sums;
}

// place() picks a start and a length, grow() extends the path and calls place() for the rest.
// Cells are unmarked on the way back even after success, so only m_placed holds the result, and an
// object serves for one run.
class GrowthSearch {
 public:
  GrowthSearch(int columns, int rows, std::vector<int> lengths, Random& random, int budget)
      : m_columns(columns),
        m_rows(rows),
        m_remaining(std::move(lengths)),
        m_random(random),
        m_budget(budget),
        m_occupied(static_cast<std::size_t>(columns * rows), false) {}

  // Fills m_placed with (length, path) pairs; false when the budget ran out.
  bool run() { return place(); }

  std::vector<std::pair<int, CellPath>>& placed() { return m_placed; }

 private:
  // Starts at the first free cell, which some path must cover. That cell becomes the path's end,
  // so tilings where it lies in the middle are not tried, and false does not prove that none
  // exists.
  bool place() {
    if (m_remaining.empty()) return true;
    int first = -1;
    for (int i = 0; i < m_columns * m_rows; ++i) {
      if (!m_occupied[static_cast<std::size_t>(i)]) {
        first = i;
        break;
      }
    }
    if (first < 0) return false;
    std::vector<int> choices = m_remaining;
    std::sort(choices.begin(), choices.end());
    // Equal lengths lead to the same search, so 4, 4, 5 is tried as 4 and 5.
    choices.erase(std::unique(choices.begin(), choices.end()), choices.end());
    m_random.shuffle(choices);
    for (int length : choices) {
      auto at = std::find(m_remaining.begin(), m_remaining.end(), length);
      m_remaining.erase(at);
      CellPath path{first};
      m_occupied[static_cast<std::size_t>(first)] = true;
      bool done = grow(path, length);
      m_occupied[static_cast<std::size_t>(first)] = false;
      if (done) return true;
      // The length may return to another position; only which lengths remain matters.
      m_remaining.push_back(length);
      if (m_budget <= 0) return false;
    }
    return false;
  }

  // Extends `path` (its cells marked taken) to `length`, then places the rest.
  bool grow(CellPath& path, int length) {
    // The budget counts calls over the whole search, not per path, and once spent it makes every
    // level give up.
    if (--m_budget <= 0) return false;
    if (static_cast<int>(path.size()) == length) {
      // The finished path is still marked here, so the test sees just the cells left for the other
      // lengths.
      if (!regionsFillable(m_occupied, m_columns, m_rows, m_remaining)) return false;
      m_placed.emplace_back(length, path);
      if (place()) return true;
      m_placed.pop_back();
      return false;
    }
    int last = path.back();
    int row = last / m_columns, col = last % m_columns;
    int order[4] = {0, 1, 2, 3};
    for (int i = 3; i > 0; --i) std::swap(order[i], order[m_random.below(i + 1)]);
    for (int direction : order) {
      int r = row + kStepRow[direction], c = col + kStepCol[direction];
      if (r < 0 || c < 0 || r >= m_rows || c >= m_columns) continue;
      int next = r * m_columns + c;
      if (m_occupied[static_cast<std::size_t>(next)]) continue;
      m_occupied[static_cast<std::size_t>(next)] = true;
      path.push_back(next);
      bool done = grow(path, length);
      path.pop_back();
      m_occupied[static_cast<std::size_t>(next)] = false;
      if (done) return true;
      if (m_budget <= 0) return false;
    }
    return false;
  }

  int m_columns;
  int m_rows;
  std::vector<int> m_remaining;
  Random& m_random;
  int m_budget;
  std::vector<bool> m_occupied;
  std::vector<std::pair<int, CellPath>> m_placed;
};

// A Hamiltonian path (0-based cells): a row snake mixed by backbite moves.
std::vector<int> randomHamiltonianPath(int columns, int rows, Random& random) {
  std::vector<int> path;
  // With 3 columns and 2 rows the snake is 0 1 2 5 4 3.
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) path.push_back(r * columns + (r % 2 ? columns - 1 - c : c));
  }
  const int n = columns * rows;
  std::vector<int> position(static_cast<std::size_t>(n));
  auto reindex = [&] {
    for (int i = 0; i < n; ++i)
      position[static_cast<std::size_t>(path[static_cast<std::size_t>(i)])] = i;
  };
  reindex();
  for (int move = 0; move < 10 * n; ++move) {
    // Backbite: join an end to one of its grid neighbours and reverse the
    // stretch between them; the result is again a Hamiltonian path.
    if (random.below(2)) {
      std::reverse(path.begin(), path.end());
      reindex();
    }
    int end = path.back();
    int direction = random.below(4);
    int r = end / columns + kStepRow[direction], c = end % columns + kStepCol[direction];
    if (r < 0 || c < 0 || r >= rows || c >= columns) continue;
    int at = position[static_cast<std::size_t>(r * columns + c)];
    // This neighbour is already next to the end in the path, so reversing would change nothing.
    if (at == n - 2) continue;
    // In 0 1 2 5 4 3, joining end 3 to cell 0 gives 0 3 4 5 2 1.
    std::reverse(path.begin() + at + 1, path.end());
    reindex();
  }
  return path;
}

}  // namespace

// A quick necessary test, not a proof: shapes are ignored, and two regions may count on the same
// length. With 3 and 5 left, regions of 4 and 4 fail.
bool regionsFillable(const std::vector<bool>& occupied, int columns, int rows,
                     const std::vector<int>& remaining) {
  const auto sums = subsetSums(remaining);
  std::vector<bool> seen = occupied;
  std::vector<int> stack;
  for (int start = 0; start < columns * rows; ++start) {
    if (seen[static_cast<std::size_t>(start)]) continue;
    int size = 0;
    stack.assign(1, start);
    seen[static_cast<std::size_t>(start)] = true;
    while (!stack.empty()) {
      int cell = stack.back();
      stack.pop_back();
      ++size;
      for (int d = 0; d < 4; ++d) {
        int r = cell / columns + kStepRow[d], c = cell % columns + kStepCol[d];
        if (r < 0 || c < 0 || r >= rows || c >= columns) continue;
        int next = r * columns + c;
        if (seen[static_cast<std::size_t>(next)]) continue;
        // Marked when pushed, so that no cell is stacked or counted twice.
        seen[static_cast<std::size_t>(next)] = true;
        stack.push_back(next);
      }
    }
    if (size > kMaxCells || !sums[static_cast<std::size_t>(size)]) return false;
  }
  return true;
}

// The lengths must be positive and add up to columns times rows, since the fallback slices exactly
// that many cells.
Tiling tileGrid(int columns, int rows, const std::vector<int>& lengths, Random& random,
                int stepBudget) {
  Tiling tiling;
  tiling.paths.resize(lengths.size());
  std::vector<std::pair<int, CellPath>> placed;
  GrowthSearch search(columns, rows, lengths, random, stepBudget);
  if (search.run()) {
    placed = std::move(search.placed());
  } else {
    tiling.usedFallback = true;
    std::vector<int> order = lengths;
    random.shuffle(order);
    // Any stretch of a Hamiltonian path is itself a path, so every cut works.
    std::vector<int> path = randomHamiltonianPath(columns, rows, random);
    std::size_t at = 0;
    for (int length : order) {
      placed.emplace_back(length, CellPath(path.begin() + static_cast<long>(at),
                                           path.begin() + static_cast<long>(at + length)));
      at += static_cast<std::size_t>(length);
    }
  }
  // Hand the paths back in request order, 1-based, each in a random direction.
  std::vector<bool> used(placed.size(), false);
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    for (std::size_t j = 0; j < placed.size(); ++j) {
      // A used path is skipped, so equal lengths receive different paths.
      if (used[j] || placed[j].first != lengths[i]) continue;
      used[j] = true;
      CellPath path = placed[j].second;
      for (int& cell : path) ++cell;
      if (random.below(2)) std::reverse(path.begin(), path.end());
      tiling.paths[i] = std::move(path);
      break;
    }
  }
  return tiling;
}

}  // namespace verbora::content
