#pragma once
// The two small text formats that describe a word-search puzzle.
//
// `grid_type` is "<columns>X<rows>" with a capital X (5X6: five columns, six
// rows). `word_gridposition` is a comma list of 1-based cell numbers in
// reading order: with C columns, cell n lies in row (n - 1) / C and column
// (n - 1) % C, row 0 at the top.
//
// All functions are pure and may be called from any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verbora {

// The size of a word-search grid.
struct GridSize {
  int columns = 0;
  int rows = 0;
  int cellCount() const { return columns * rows; }
  bool operator==(const GridSize&) const = default;
};

// A 0-based grid position; row 0 is the top row.
struct CellPosition {
  int row = 0;
  int col = 0;
  bool operator==(const CellPosition&) const = default;
};

// The largest side accepted by parseGridType; larger values are treated as
// malformed so that a typo cannot make a board of millions of cells.
inline constexpr int kMaxGridSide = 64;

// Parses "5X6" into {5, 6}. Empty when the text is not two positive decimal
// integers (at most kMaxGridSide) joined by a capital X; lower-case x fails.
std::optional<GridSize> parseGridType(std::string_view text);

// Writes a size back as grid_type text ("5X6").
std::string formatGridType(GridSize size);

// Position of 1-based cell `number` on a grid of `columns` columns.
CellPosition cellPosition(int number, int columns);

// 1-based cell number of a position on a grid of `columns` columns.
int cellNumber(CellPosition position, int columns);

// True when two 1-based cells are horizontal or vertical neighbours.
bool areOrthogonalNeighbours(int first, int second, int columns);

// One comma-separated piece of word_gridposition as the board reads it:
// `cell` is set only when the piece is a decimal integer within 1..cellCount.
struct PositionPiece {
  std::string text;
  std::optional<int> cell;
};

// The board's lenient reading: every piece, in order, each using up one
// character of the word whether or not it names a cell. An empty text gives
// no pieces.
std::vector<PositionPiece> splitGridPosition(std::string_view text, int cellCount);

// The strict reading used by validation: the cell numbers, or empty with a
// one-line reason in *error when any piece is not a cell number in
// 1..cellCount, or the text has spaces, empty pieces or a trailing comma.
std::optional<std::vector<int>> parseGridPosition(std::string_view text, int cellCount,
                                                  std::string* error = nullptr);

// Writes cell numbers as word_gridposition text ("7,8,13").
std::string formatGridPosition(const std::vector<int>& cells);

}  // namespace verbora
