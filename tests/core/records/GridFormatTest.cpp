/*
 * Checks the text forms of a grid's size and of a list of its cells, and the arithmetic between a
 * cell's 1-based number and its zero-based row and column. Accepted text is parsed and then
 * formatted back. Position lists have two readers: the lenient one keeps unusable pieces as
 * entries without a cell, while the strict one rejects the whole text and fills in an error.
 */
#include "core/records/GridFormat.h"

#include <gtest/gtest.h>

namespace verbora {
namespace {

TEST(GridTypeTest, ReadsColumnsThenRows) {
  auto size = parseGridType("5X6");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->columns, 5);
  EXPECT_EQ(size->rows, 6);
  EXPECT_EQ(size->cellCount(), 30);
  EXPECT_EQ(formatGridType(*size), "5X6");
}

TEST(GridTypeTest, RejectsMalformedText) {
  // 65X2 is well formed and still refused, so a side has an upper limit as well as a lower one.
  for (const char* text : {"5x6", "5X", "X6", "5 X6", "5X6 ", "-5X6", "0X4", "5X6X7", "", "X",
                           "65X2", "99999999999X1"}) {
    EXPECT_FALSE(parseGridType(text)) << text;
  }
}

TEST(CellNumberTest, TurnsDownOnFiveColumns) {
  // 7, 8, 13 on five columns: row 1 columns 1 and 2, then row 2 column 2.
  EXPECT_EQ(cellPosition(7, 5), (CellPosition{1, 1}));
  EXPECT_EQ(cellPosition(8, 5), (CellPosition{1, 2}));
  EXPECT_EQ(cellPosition(13, 5), (CellPosition{2, 2}));
  EXPECT_TRUE(areOrthogonalNeighbours(7, 8, 5));
  EXPECT_TRUE(areOrthogonalNeighbours(8, 13, 5));
  // 5 and 6 are consecutive numbers but 6 starts the next row.
  EXPECT_FALSE(areOrthogonalNeighbours(5, 6, 5));
  EXPECT_FALSE(areOrthogonalNeighbours(7, 13, 5));
  for (int n = 1; n <= 30; ++n) EXPECT_EQ(cellNumber(cellPosition(n, 5), 5), n);
}

TEST(GridPositionTest, LenientSplitKeepsBadPiecesInPlace) {
  auto pieces = splitGridPosition("3,x,31,0,30", 30);
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_EQ(pieces[0].cell, 3);
  EXPECT_FALSE(pieces[1].cell);
  EXPECT_FALSE(pieces[2].cell);  // outside 1..30
  EXPECT_FALSE(pieces[3].cell);
  EXPECT_EQ(pieces[4].cell, 30);
  EXPECT_TRUE(splitGridPosition("", 30).empty());
}

TEST(GridPositionTest, StrictParseNamesTheBadPiece) {
  auto cells = parseGridPosition("6,5,4", 6);
  ASSERT_TRUE(cells);
  EXPECT_EQ(*cells, (std::vector<int>{6, 5, 4}));
  EXPECT_EQ(formatGridPosition(*cells), "6,5,4");
  // A trailing comma leaves an empty last piece, and 7 lies past the limit of 6.
  for (const char* text : {"1,2,", "1, 2", "1,,2", "1,7", "", "+1"}) {
    std::string error;
    EXPECT_FALSE(parseGridPosition(text, 6, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace verbora
