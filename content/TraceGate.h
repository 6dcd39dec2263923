#pragma once
// The letter-level checks of a finished grid. The game matches a trace by
// cell numbers, so a target word that can also be traced along some other
// path would be marked wrong when a player finds it there; and no traceable
// path may spell a blocked word.
//
// A trace is a sequence of distinct, orthogonally adjacent cells. Pure
// functions; any thread.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace verbora::content {

// The letters of a grid in reading order (cell n holds letters[n - 1]).
struct LetterGrid {
  int columns = 0;
  int rows = 0;
  std::string letters;
};

// The number of traces that spell `word`, counting up to `limit` (stops
// there). A target word passes the unique-trace gate when this is 1.
int countTraces(const LetterGrid& grid, std::string_view word, int limit = 2);

// Where each cell lies on the targets' paths: target k's i-th letter is
// k * kPlaceStride + i, and -1 marks a cell of no target.
inline constexpr int kPlaceStride = 64;

// Finds blocked words along traces: built once from a word list (upper case),
// then read-only.
class TraceBlocklist {
 public:
  TraceBlocklist() : TraceBlocklist(std::vector<std::string>{}) {}
  // `words` are looked for along every trace; three-letter `straightWords`
  // only along straight lines of the grid, where an eye reads a word at a
  // glance: along turning paths three letters spell something in almost
  // every grid.
  explicit TraceBlocklist(const std::vector<std::string>& words,
                          const std::vector<std::string>& straightWords = {});

  // The first blocked word that some trace of the grid spells, or empty.
  // With `places` (see placesOf), a trace that runs forwards along a stretch
  // of one target's own path is not counted: GRAPE may hold RAPE, as long as
  // RAPE cannot be read anywhere else.
  std::string findIn(const LetterGrid& grid, const std::vector<int>* places = nullptr) const;

  bool empty() const { return m_nodes.size() <= 1 && !m_hasStraight; }

 private:
  struct Node {
    int next[26];
    bool isWord = false;
    Node() { std::fill(std::begin(next), std::end(next), -1); }
  };
  bool search(const LetterGrid& grid, const std::vector<int>* places, int cell, int node,
              bool inside, std::vector<bool>& used, std::string& spelled) const;
  std::string findStraight(const LetterGrid& grid, const std::vector<int>* places) const;
  std::vector<Node> m_nodes;
  std::vector<bool> m_straight;  // by (a * 26 + b) * 26 + c
  bool m_hasStraight = false;
};

}  // namespace verbora::content
