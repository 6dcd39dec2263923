/*
 * Counts and finds words along paths of distinct, orthogonally adjacent cells. countTraces starts
 * a depth-first walk at each cell holding the word's first letter. TraceBlocklist builds a trie of
 * its words and walks grid and trie together, so a path is dropped as soon as no listed word
 * begins with its letters. Straight three-letter words sit apart in a bit table that findIn
 * consults before the trie. Both recursive walks share one mask of used cells per call, and each
 * step must clear its own mark before it returns.
 */
#include "content/TraceGate.h"

#include <algorithm>

namespace verbora::content {
namespace {

// Read in pairs by index: up, right, down, left.
constexpr int kStepRow[4] = {-1, 0, 1, 0};
constexpr int kStepCol[4] = {0, 1, 0, -1};

// The caller has already matched `cell` with word[at]; this step looks for word[at + 1] among the
// neighbours and recurses.
void countFrom(const LetterGrid& grid, std::string_view word, std::size_t at, int cell,
               std::vector<bool>& used, int& count, int limit) {
  // The last cell is not marked, as nothing is walked after it.
  if (at + 1 == word.size()) {
    ++count;
    return;
  }
  used[static_cast<std::size_t>(cell)] = true;
  int row = cell / grid.columns, col = cell % grid.columns;
  for (int d = 0; d < 4 && count < limit; ++d) {
    int r = row + kStepRow[d], c = col + kStepCol[d];
    if (r < 0 || c < 0 || r >= grid.rows || c >= grid.columns) continue;
    int next = r * grid.columns + c;
    if (used[static_cast<std::size_t>(next)] ||
        grid.letters[static_cast<std::size_t>(next)] != word[at + 1]) {
      continue;
    }
    countFrom(grid, word, at + 1, next, used, count, limit);
  }
  // Freed again so that other paths may cross this cell, also when the limit ended the loop early.
  used[static_cast<std::size_t>(cell)] = false;
}

}  // namespace

// A palindrome of two or more letters counts at least twice where it occurs, since its path reads
// the same from either end.
int countTraces(const LetterGrid& grid, std::string_view word, int limit) {
  if (word.empty()) return 0;
  int count = 0;
  std::vector<bool> used(grid.letters.size(), false);
  for (int cell = 0; cell < static_cast<int>(grid.letters.size()) && count < limit; ++cell) {
    if (grid.letters[static_cast<std::size_t>(cell)] == word[0]) {
      countFrom(grid, word, 0, cell, used, count, limit);
    }
  }
  return count;
}

TraceBlocklist::TraceBlocklist(const std::vector<std::string>& words,
                               const std::vector<std::string>& straightWords)
    : m_straight(26 * 26 * 26, false) {
  for (const std::string& word : straightWords) {
    if (word.size() != 3 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
      continue;
    }
    // Base-26 index: CAT gives (2 * 26 + 0) * 26 + 19 = 1371. findStraight must use the same
    // formula.
    m_straight[static_cast<std::size_t>(((word[0] - 'A') * 26 + (word[1] - 'A')) * 26 +
                                        (word[2] - 'A'))] = true;
    m_hasStraight = true;
  }
  // Node 0 is the root and exists even without words, so a size of 1 means an empty trie.
  m_nodes.emplace_back();
  for (const std::string& word : words) {
    int node = 0;
    // An empty word would otherwise mark the root. A word with a bad character leaves its earlier
    // letters as unmarked nodes, which match nothing by themselves.
    bool valid = !word.empty();
    for (char c : word) {
      if (c < 'A' || c > 'Z') {
        valid = false;
        break;
      }
      int& next = m_nodes[static_cast<std::size_t>(node)].next[c - 'A'];
      if (next < 0) {
        // emplace_back may move the nodes and leave the reference `next` dangling, so the index is
        // stored first and read afresh from m_nodes afterwards.
        next = static_cast<int>(m_nodes.size());
        m_nodes.emplace_back();
      }
      node = m_nodes[static_cast<std::size_t>(node)].next[c - 'A'];
    }
    if (valid) m_nodes[static_cast<std::size_t>(node)].isWord = true;
  }
}

// `inside` says that the walk so far follows one target's path forwards. On success `spelled`
// holds the word found; on failure it is as it was at the call.
bool TraceBlocklist::search(const LetterGrid& grid, const std::vector<int>* places, int cell,
                            int node, bool inside, std::vector<bool>& used,
                            std::string& spelled) const {
  char letter = grid.letters[static_cast<std::size_t>(cell)];
  if (letter < 'A' || letter > 'Z') return false;
  int next = m_nodes[static_cast<std::size_t>(node)].next[letter - 'A'];
  if (next < 0) return false;
  spelled.push_back(letter);
  // A word read along a run of one target's own path is part of that word.
  if (m_nodes[static_cast<std::size_t>(next)].isWord && !inside) return true;
  // The walk goes on past an exempt word, as a longer listed word may still leave the target's
  // path.
  used[static_cast<std::size_t>(cell)] = true;
  int row = cell / grid.columns, col = cell % grid.columns;
  for (int d = 0; d < 4; ++d) {
    int r = row + kStepRow[d], c = col + kStepCol[d];
    if (r < 0 || c < 0 || r >= grid.rows || c >= grid.columns) continue;
    int neighbour = r * grid.columns + c;
    if (used[static_cast<std::size_t>(neighbour)]) continue;
    // Once false it stays false for the rest of the walk, and `places` is read just while it is
    // true. The stride keeps targets apart: a five-letter target 0 ends at 4 and target 1 begins
    // at 64.
    bool stillInside = inside && (*places)[static_cast<std::size_t>(neighbour)] ==
                                     (*places)[static_cast<std::size_t>(cell)] + 1;
    if (search(grid, places, neighbour, next, stillInside, used, spelled)) {
      used[static_cast<std::size_t>(cell)] = false;
      return true;
    }
  }
  used[static_cast<std::size_t>(cell)] = false;
  spelled.pop_back();
  return false;
}

std::string TraceBlocklist::findStraight(const LetterGrid& grid,
                                         const std::vector<int>* places) const {
  auto letter = [&](int cell) { return grid.letters[static_cast<std::size_t>(cell)]; };
  for (int row = 0; row < grid.rows; ++row) {
    for (int col = 0; col < grid.columns; ++col) {
      for (int d = 0; d < 4; ++d) {
        // The first cell is in the grid, so if the third is too, the one between them is as well.
        int lastRow = row + 2 * kStepRow[d], lastCol = col + 2 * kStepCol[d];
        if (lastRow < 0 || lastCol < 0 || lastRow >= grid.rows || lastCol >= grid.columns) continue;
        int cells[3];
        bool letters = true;
        for (int i = 0; i < 3; ++i) {
          cells[i] = (row + i * kStepRow[d]) * grid.columns + col + i * kStepCol[d];
          letters = letters && letter(cells[i]) >= 'A' && letter(cells[i]) <= 'Z';
        }
        if (!letters) continue;
        std::size_t key = static_cast<std::size_t>(
            ((letter(cells[0]) - 'A') * 26 + (letter(cells[1]) - 'A')) * 26 +
            (letter(cells[2]) - 'A'));
        if (!m_straight[key]) continue;
        if (places) {
          const auto& p = *places;
          auto at = [&](int i) { return p[static_cast<std::size_t>(cells[i])]; };
          // The test on at(0) matters: a cell of no target followed by the first two letters of
          // target 0 gives -1, 0, 1, which also rises by one.
          if (at(0) >= 0 && at(1) == at(0) + 1 && at(2) == at(1) + 1) continue;
        }
        return {letter(cells[0]), letter(cells[1]), letter(cells[2])};
      }
    }
  }
  return {};
}

std::string TraceBlocklist::findIn(const LetterGrid& grid, const std::vector<int>* places) const {
  if (m_hasStraight) {
    if (std::string found = findStraight(grid, places); !found.empty()) return found;
  }
  if (m_nodes.size() <= 1) return {};
  std::vector<bool> used(grid.letters.size(), false);
  std::string spelled;
  // A failed start leaves `used` and `spelled` clear for the next cell.
  for (int cell = 0; cell < static_cast<int>(grid.letters.size()); ++cell) {
    bool inside = places && (*places)[static_cast<std::size_t>(cell)] >= 0;
    if (search(grid, places, cell, 0, inside, used, spelled)) return spelled;
  }
  return {};
}

}  // namespace verbora::content
