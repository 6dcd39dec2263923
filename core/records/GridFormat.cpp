/*
 * Converts puzzle sizes and cell lists between text and numbers. One digits-only parser serves
 * both formats, and splitGridPosition does the cutting for lenient callers as well as for
 * parseGridPosition, which refuses the whole text at the first bad piece. The cell arithmetic
 * divides by the column count, so that must be at least 1 and the same in both directions.
 */
#include "core/records/GridFormat.h"

#include <charconv>
#include <cstdlib>

namespace verbora {
namespace {

// A plain decimal integer: digits only, no sign, no spaces, no overflow.
std::optional<int> parseDecimal(std::string_view text) {
  // Nine digits reach at most 999999999, which fits a 32-bit int, so the conversion below cannot
  // overflow and goes unchecked. Leading zeros pass: "05" reads as 5.
  if (text.empty() || text.size() > 9) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

std::optional<GridSize> parseGridType(std::string_view text) {
  // Only the first X splits the text; in "5X6X7" the second lands in the rows part and fails the
  // digit test.
  auto separator = text.find('X');
  if (separator == std::string_view::npos) return std::nullopt;
  auto columns = parseDecimal(text.substr(0, separator));
  auto rows = parseDecimal(text.substr(separator + 1));
  if (!columns || !rows) return std::nullopt;
  if (*columns < 1 || *rows < 1 || *columns > kMaxGridSide || *rows > kMaxGridSide) {
    return std::nullopt;
  }
  return GridSize{*columns, *rows};
}

std::string formatGridType(GridSize size) {
  return std::to_string(size.columns) + "X" + std::to_string(size.rows);
}

CellPosition cellPosition(int number, int columns) {
  // With 5 columns, cell 8 gives 7 / 5 = row 1 and 7 % 5 = column 2; cellNumber turns that back
  // into 1 * 5 + 2 + 1 = 8.
  return {(number - 1) / columns, (number - 1) % columns};
}

int cellNumber(CellPosition position, int columns) {
  return position.row * columns + position.col + 1;
}

bool areOrthogonalNeighbours(int first, int second, int columns) {
  CellPosition a = cellPosition(first, columns);
  CellPosition b = cellPosition(second, columns);
  // Distances are taken on rows and columns because consecutive numbers can wrap: with 5 columns,
  // cells 5 and 6 are 1 + 4 = 5 steps apart. A cell is not its own neighbour, as its distance is
  // 0.
  return std::abs(a.row - b.row) + std::abs(a.col - b.col) == 1;
}

std::vector<PositionPiece> splitGridPosition(std::string_view text, int cellCount) {
  std::vector<PositionPiece> pieces;
  if (text.empty()) return pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    std::string_view piece = text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    PositionPiece entry{std::string(piece), std::nullopt};
    if (auto value = parseDecimal(piece); value && *value >= 1 && *value <= cellCount) {
      entry.cell = *value;
    }
    pieces.push_back(std::move(entry));
    // Testing for the end after the push keeps the empty piece behind a trailing comma, so "7,"
    // yields two pieces and the strict reading rejects it.
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return pieces;
}

std::optional<std::vector<int>> parseGridPosition(std::string_view text, int cellCount,
                                                  std::string* error) {
  std::vector<int> cells;
  std::size_t index = 0;
  for (const PositionPiece& piece : splitGridPosition(text, cellCount)) {
    ++index;
    if (!piece.cell) {
      if (error) {
        *error = "piece " + std::to_string(index) + " \"" + piece.text +
                 "\" is not a cell number in 1.." + std::to_string(cellCount);
      }
      return std::nullopt;
    }
    cells.push_back(*piece.cell);
  }
  if (cells.empty()) {
    if (error) *error = "no cell numbers";
    return std::nullopt;
  }
  return cells;
}

std::string formatGridPosition(const std::vector<int>& cells) {
  std::string text;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i) text += ',';
    text += std::to_string(cells[i]);
  }
  return text;
}

}  // namespace verbora
