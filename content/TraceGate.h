#pragma once
// The letter-level checks of a finished grid. The game matches a trace by
// cell numbers, so a target word that can also be traced along some other
// path would be marked wrong when a player finds it there; and no traceable
// path may spell a blocked word.
//
// A trace is a sequence of distinct, orthogonally adjacent cells. Pure
// functions; any thread.

#include <algorithm>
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

// Finds blocked words along traces: built once from a word list (upper case),
// then read-only.
class TraceBlocklist {
 public:
  explicit TraceBlocklist(const std::vector<std::string>& words);

  // The first blocked word that some trace of the grid spells, or empty.
  std::string findIn(const LetterGrid& grid) const;

 private:
  struct Node {
    int next[26];
    bool isWord = false;
    Node() { std::fill(std::begin(next), std::end(next), -1); }
  };
  bool search(const LetterGrid& grid, int cell, int node, std::vector<bool>& used,
              std::string& spelled) const;
  std::vector<Node> m_nodes;
};

}  // namespace verbora::content
