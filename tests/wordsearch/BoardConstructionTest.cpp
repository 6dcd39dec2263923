// Building the board from a level record: cells, letters, numbers, rows,
// the two-word copies, the hidden-reward marker and the ready event.

#include "BoardFixture.h"

#include "core/ActionsContainer.h"
#include "core/records/GridFormat.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollSnap.h"

namespace verbora::testing {
namespace {

using Board = BoardFixture;

TEST_F(Board, FiveBySixLevelPlacesEveryLetterAndNumber) {
  const LevelData level = loadFixture("level_5x6.json");
  startLevel(level);

  EXPECT_EQ(game().colume, 5);
  EXPECT_EQ(game().Rows, 6);
  ASSERT_EQ(game().cells().size(), 30u);
  EXPECT_EQ(game().gridLayoutGroup->columnCount(), 5);
  // This board has 30 cells, the count for which the table in BoardCellSize also expects 150.
  EXPECT_EQ(game().gridLayoutGroup->cellSize().x, 150);
  // Cells are numbered from 1 while rows and columns start at 0: cell 12 has i = 11, so its row is
  // 11 / 5 = 2 and its column 11 % 5 = 1.
  for (int i = 0; i < 30; ++i) {
    MouseDetect& c = cell(i + 1);
    EXPECT_EQ(c.row, i / 5) << "cell " << i + 1;
    EXPECT_EQ(c.col, i % 5) << "cell " << i + 1;
    EXPECT_EQ(c.AllOverNumber, std::to_string(i + 1));
    EXPECT_EQ(c.Spelling->text(), c.node().name()) << "the label shows the cell's letter";
  }
  // Every word's letters sit on its cells, in order.
  for (const WordDetails& word : level.words) {
    // The positions are cell numbers in the order of the word's letters, so entry k belongs to
    // letter k; 30 is the number of cells on this board.
    std::vector<int> cells = *parseGridPosition(word.word_gridposition, 30);
    for (std::size_t k = 0; k < cells.size(); ++k) {
      EXPECT_EQ(cell(cells[k]).letter(), std::string(1, word.word[k])) << word.word;
    }
  }
  // Cell 12 sits in row 2, column 1: its neighbours are listed up, right, down, left.
  std::vector<CellPosition> expected{{1, 1}, {2, 2}, {3, 1}, {2, 0}};
  EXPECT_EQ(cell(12).siblingPositions, expected);
  // Cell 1 is at row 0, column 0, so up gives row -1 and left gives column -1. Code that walks
  // this list has to check the bounds itself.
  std::vector<CellPosition> corner{{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
  EXPECT_EQ(cell(1).siblingPositions, corner) << "positions off the grid stay in the list";
}

TEST_F(Board, RowsFollowTheWordsAndTheLabelCountsRows) {
  const LevelData level = loadFixture("level_5x6.json");
  startLevel(level);

  ASSERT_EQ(game().hintRowCount(), 6);
  EXPECT_EQ(game().TotalWord, 6);
  EXPECT_EQ(game().RemainingWord->text(), "6");
  // Row i takes its name, positions, first clue and colour from entry i, so the order of the words
  // in the record is the order on screen.
  for (int i = 0; i < 6; ++i) {
    HintScript& r = row(i);
    EXPECT_EQ(r.node().name(), level.words[static_cast<std::size_t>(i)].word);
    EXPECT_EQ(r.numberSet, level.words[static_cast<std::size_t>(i)].word_gridposition);
    EXPECT_EQ(r.cloneHintNumber, i);
    EXPECT_FALSE(r.cloneHint);
    EXPECT_EQ(r.HintText->text(), level.words[static_cast<std::size_t>(i)].hint[0]);
    EXPECT_EQ(r.wordColor, game().WordColor[static_cast<std::size_t>(i)]);
  }
  // PLANET and GALAXY are equally long: the first carries the hidden reward.
  EXPECT_TRUE(row(0).isHighestLetters);
  for (int i = 1; i < 6; ++i) EXPECT_FALSE(row(i).isHighestLetters) << "row " << i;
  // STAR has no second clue, so no switch.
  EXPECT_FALSE(row(5).HintChangeBtn->node().activeSelf());
  EXPECT_TRUE(row(0).HintChangeBtn->node().activeSelf());
  // Positions follow the letters, not numeric order. With five columns this word starts at row 2,
  // column 4, drops to row 3, runs left to column 2 and turns up to cell 13 in row 2.
  EXPECT_EQ(strip().spellingList[2], "15 20 19 18 13");
}

TEST_F(Board, TwoWordLevelShowsEachRowTwice) {
  startFixture("level_two_words.json");

  ASSERT_EQ(game().hintRowCount(), 4);
  // The counters go by words and not by rows: four rows are shown, but two words remain to be
  // found.
  EXPECT_EQ(game().TotalWord, 2);
  EXPECT_EQ(game().RemainingWord->text(), "2");
  const char* names[] = {"SUN", "SKY", "SUN", "SKY"};
  for (int i = 0; i < 4; ++i) {
    HintScript& r = row(i);
    EXPECT_EQ(r.node().name(), names[i]);
    // i % 2 maps rows 0 to 3 onto words 0, 1, 0, 1, so both copies of a word share its number.
    // cloneHint marks only the second pair, while clone is set on all four rows.
    EXPECT_EQ(r.cloneHintNumber, i % 2);
    EXPECT_EQ(r.cloneHint, i >= 2);
    EXPECT_TRUE(r.clone);
    EXPECT_EQ(r.numberSet, row(i % 2).numberSet);
  }
  EXPECT_EQ(game().SimpleScroll->panelCount(), 4);
  EXPECT_EQ(game().cells().size(), 6u);
}

TEST_F(Board, ReadyIsRaisedOnceWithTheBoardComplete) {
  bool completeWhenRaised = false;
  // The state is sampled inside the handler, because a check after startFixture() could not tell
  // whether the board was complete when the event was raised.
  engine::Subscription check = ActionsContainer::onGameReadyToPlay.subscribe([&] {
    completeWhenRaised =
        GameManager::AlldataGet && game().cells().size() == 30 && game().hintRowCount() == 6;
  });
  startFixture("level_5x6.json");
  EXPECT_EQ(m_readyCount, 1);
  EXPECT_TRUE(completeWhenRaised);
  EXPECT_TRUE(game().SimpleScroll->enabled());
  EXPECT_FALSE(game().SkipLevel->interactable());
}

TEST(BoardCellSize, FollowsTheCellCount) {
  struct Case {
    const char* gridType;
    int size;
  };
  // Only the cell count goes in, not the shape, and the size does not shrink steadily with it: 25
  // cells give 160 and 30 give 150, yet 27 give 100; 64 give 90, yet 72 give 100.
  for (const Case& c :
       {Case{"5X5", 160}, Case{"6X5", 150}, Case{"7X6", 120}, Case{"8X8", 90}, Case{"9X8", 100},
        Case{"9X3", 100}, Case{"5X8", 100}, Case{"6X6", 150}, Case{"7X7", 120}, Case{"9X9", 100}}) {
    GridSize size = *parseGridType(c.gridType);
    EXPECT_EQ(GameManager::CalculateCellSize(size.cellCount()), c.size) << c.gridType;
  }
}

TEST_F(Board, UnnamedCellsKeepTheirNumberAndBadPiecesUseUpTheirLetter) {
  LevelData level;
  level.grid_type = "4X1";
  // Pieces and letters are paired by position: 1 takes A, the unreadable x takes B and 3 takes C.
  // Cells 2 and 4 belong to no word and show their own number instead of a letter.
  level.words.push_back({"ABC", "1,x,3", {"first", "second"}});
  startLevel(level);

  EXPECT_EQ(cell(1).letter(), "A");
  EXPECT_EQ(cell(3).letter(), "C") << "the unreadable piece used up the B";
  EXPECT_EQ(cell(2).letter(), "2");
  EXPECT_TRUE(cell(2).AllOverNumber.empty());
  EXPECT_EQ(cell(4).Spelling->text(), "4");
}

TEST_F(Board, RebuildingReplacesThePreviousBoard) {
  // The larger board comes first, so a cell or row left over from it would show up in the smaller
  // counts below.
  startFixture("level_8x8.json");
  startFixture("level_two_words.json");
  EXPECT_EQ(game().cells().size(), 6u);
  EXPECT_EQ(game().hintRowCount(), 4);
  EXPECT_EQ(game().SimpleScroll->panelCount(), 4);
  // Counts the children in the node tree itself, where an old cell could linger although the
  // game's own list has been replaced.
  EXPECT_EQ(game().gridLayoutGroup->node().childCount(), 6u)
      << "old cells are gone after the frame";
}

}  // namespace
}  // namespace verbora::testing
