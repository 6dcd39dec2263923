/*
 * Runs tileGrid over several grid sizes and seeds, with its normal budget and with none, and
 * passes the tilings to the level validator as if they were finished puzzles. Separately,
 * regionsFillable is tried on small hand-drawn grids, where the free cells form regions that the
 * remaining word lengths can or cannot fill.
 */
#include "content/Tiler.h"

#include "core/records/ContentValidator.h"
#include "core/records/GridFormat.h"

#include <gtest/gtest.h>

namespace verbora::content {
namespace {

// A tiling is sound when, with letters standing in for words, the level
// validator finds nothing wrong.
void expectSoundTiling(int columns, int rows, const std::vector<int>& lengths, const Tiling& t) {
  // The loop below indexes t.paths by the positions of lengths, so a missing path has to end the
  // check here.
  ASSERT_EQ(t.paths.size(), lengths.size());
  std::vector<WordDetails> words;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    // Path i must have exactly lengths[i] cells: tileGrid has to keep the order of the lengths,
    // not just use them up.
    ASSERT_EQ(static_cast<int>(t.paths[i].size()), lengths[i]);
    words.push_back(
        {std::string(t.paths[i].size(), 'A'), formatGridPosition(t.paths[i]), {"a", ""}});
  }
  auto problems = validatePuzzle(formatGridType({columns, rows}), words);
  for (const auto& p : problems) ADD_FAILURE() << columns << "X" << rows << ": " << p.message;
}

TEST(TilerTest, TilesEveryGridExactly) {
  struct Case {
    int columns, rows;
    std::vector<int> lengths;
  };
  // The lengths of a row add up to the cells of its grid, as an exact tiling needs: 4X4 has 5 + 4
  // + 4 + 3 = 16.
  for (const Case& c :
       {Case{3, 2, {3, 3}}, Case{4, 4, {5, 4, 4, 3}}, Case{5, 6, {6, 6, 5, 5, 4, 4}},
        Case{8, 8, {8, 8, 7, 7, 6, 6, 6, 5, 5, 6}}, Case{9, 8, {9, 9, 8, 8, 8, 7, 7, 6, 5, 5}}}) {
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
      Random random(seed);
      expectSoundTiling(c.columns, c.rows, c.lengths,
                        tileGrid(c.columns, c.rows, c.lengths, random));
      // With no budget the Hamiltonian fallback must be just as sound.
      Tiling fallback = tileGrid(c.columns, c.rows, c.lengths, random, 0);
      // The normal call may tile either way, so the flag is checked just for the zero budget.
      EXPECT_TRUE(fallback.usedFallback);
      expectSoundTiling(c.columns, c.rows, c.lengths, fallback);
    }
  }
}

TEST(TilerTest, RegionsThatNoRemainingLengthsCanFill) {
  // 4X3 grids; 'x' marks taken cells.
  struct Case {
    const char* name;
    const char* grid;
    std::vector<int> remaining;
    bool fillable;
  };
  // Free cells that touch form a region, and whole lengths must fill it. The split grid has
  // regions of two and three cells: {2, 3} fits both, while {3, 3} leaves the pair unfilled. A row
  // of four fails with {3, 2}, as neither length nor their sum of 5 makes 4.
  for (const Case& c : {
           Case{"corner pocket of two",
                "..xx"
                "xxxx"
                "xxxx",
                {3},
                false},
           Case{"pocket of two with a two",
                "..xx"
                "xxxx"
                "xxxx",
                {2},
                true},
           Case{"two regions, lengths only fit one",
                "..x."
                "xxx."
                "xxx.",
                {3, 3},
                false},
           Case{"two regions, one length each",
                "..x."
                "xxx."
                "xxx.",
                {2, 3},
                true},
           Case{"row of four from three and two",
                "...."
                "xxxx"
                "xxxx",
                {3, 2},
                false},
           Case{"empty grid of twelve",
                "...."
                "...."
                "....",
                {5, 4, 3},
                true},
           Case{"isolated single cell",
                ".xxx"
                "xxxx"
                "xxxx",
                {3, 4},
                false},
       }) {
    std::string text = c.grid;
    const int columns = 4;
    std::vector<bool> occupied;
    for (char cell : text) occupied.push_back(cell == 'x');
    EXPECT_EQ(
        regionsFillable(occupied, columns, static_cast<int>(text.size()) / columns, c.remaining),
        c.fillable)
        << c.name;
  }
}

}  // namespace
}  // namespace verbora::content
