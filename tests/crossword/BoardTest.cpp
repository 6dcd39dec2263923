// The boards' layout rules, cell states and reveal animations, and the
// property animation they are built on.

#include "crossword/UIAnimation.h"
#include "crossword/WordBoardGrid.h"
#include "crossword/WordBoardList.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "tests/crossword/CrosswordFixture.h"

#include <gtest/gtest.h>

namespace verbora::Tessarel {
namespace {

using State = WordBoardCell::State;

TEST(BoardLayoutTest, GridCellSizeFitsTheArea) {
  // Width decides here: six gaps of 10 leave 640 for 7 columns, about 91.4 each, while the height
  // would allow (500 - 40) / 5 = 92. The smaller one wins, so cells stay square and fit both ways.
  EXPECT_NEAR(WordBoardGrid::cellSizeFor(5, 7, {700, 500}, 10, 200), 640.0 / 7.0, 1e-9);
  // The area would allow (2000 - 10) / 2 = 995, so the cap of 200 applies.
  EXPECT_DOUBLE_EQ(WordBoardGrid::cellSizeFor(2, 2, {2000, 2000}, 10, 200), 200.0);
  // No rows gives size 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(WordBoardGrid::cellSizeFor(0, 3, {700, 500}, 10, 200), 0.0);
}

TEST(BoardLayoutTest, ListColumnsShareTheWords) {
  struct Case {
    int words;
    std::vector<int> columns;
  };
  // A new column opens for every 5 words until 3 columns exist; after that the columns grow
  // longer. The remainder goes to the leftmost ones: 16 words would need four columns, so three
  // share them as 6, 5, 5.
  for (const Case& c : {Case{7, {4, 3}}, Case{16, {6, 5, 5}}, Case{5, {5}}, Case{1, {1}},
                        Case{0, {}}, Case{30, {10, 10, 10}}}) {
    EXPECT_EQ(WordBoardList::columnSizes(c.words, 3, 5), c.columns) << c.words;
  }
}

// A board with the sample grid level set up, on its own engine.
class GridBoardTest : public ::testing::Test {
 protected:
  // ActiveLevel points at pack and levelData instead of holding copies, so both are fixture
  // members that last through the test body. The save data is derived from the level and must come
  // after the level text is parsed.
  GridBoardTest() {
    pack.color = ui::Color::fromHex(0x7BC96F);
    levelData = LevelData(testing::levelText("cat_tea.json"));
    active.packInfo = &pack;
    active.levelData = &levelData;
    active.levelSaveData = LevelSaveData(levelData);
    Node& area = engine.createNode("Board");
    area.setSize({400, 400});
    board = &area.addComponent<WordBoardGrid>();
    board->OnCoinsAwarded = [this](int coins) { awarded += coins; };
    board->Initialize();
    board->Setup(active);
    engine.frame(1.0 / 60.0);
  }
  using Node = engine::Node;
  // The lookup result is dereferenced unchecked, so text must be a word of the sample level.
  const WordData& word(const char* text) { return *levelData.GetLevelWordData(text); }
  // Reveal animations remove themselves when they finish, so finding one means it was started and
  // has not ended yet.
  static bool hasAnimation(const Node& node, UIAnimation::Type type) {
    return UIAnimation::find(node, type);
  }

  engine::Engine engine;
  PackInfo pack;
  LevelData levelData;
  ActiveLevel active;
  WordBoardGrid* board = nullptr;
  int awarded = 0;
};

TEST_F(GridBoardTest, LaysOutPlaceholdersAndSharedCells) {
  // Three columns with two gaps of 10 in a width of 400 give 380 / 3, about 126.7.
  EXPECT_NEAR(board->gridCellSize, (400.0 - 20.0) / 3.0, 1e-9);
  // The position still gets a node although cellAt returns null for it, so a null cell does not
  // mean that nothing is laid out there.
  ASSERT_NE(engine.findNode("cell_2_1"), nullptr);
  EXPECT_EQ(board->cellAt(2, 1), nullptr) << "no word passes there";
  WordBoardCell* shared = board->cellAt(0, 2);
  ASSERT_NE(shared, nullptr);
  // CAT runs along row 0 and TEA down column 2, so both words must return the same cell object. A
  // state set through one word then shows in the other.
  EXPECT_EQ(board->GetWordGridCells(word("CAT"))[2], shared);
  EXPECT_EQ(board->GetWordGridCells(word("TEA"))[0], shared);
  EXPECT_EQ(shared->letterText->text(), "T");
  EXPECT_EQ(shared->letterBackground->color(), pack.color);
  EXPECT_FALSE(shared->HasCoin) << "grid cells never carry coins, whatever coinIndices says";
  EXPECT_EQ(shared->CurrentState, State::Blank);
  // A blank cell already holds its letter and hides it through alpha alone, so checking the text
  // says nothing about whether it is revealed.
  EXPECT_EQ(shared->letterText->color().a, 0.0f);
}

TEST_F(GridBoardTest, RevealAnimationsFollowTheStateChange) {
  // Row 1, column 2 is the E of TEA, letter index 1, which no other word crosses.
  WordBoardCell& e = *board->cellAt(1, 2);
  board->ShowLetterForHint(word("TEA"), 1);
  EXPECT_EQ(e.CurrentState, State::Hint);
  Node& letter = e.letterText->node();
  EXPECT_TRUE(hasAnimation(letter, UIAnimation::Type::ScaleX));
  EXPECT_DOUBLE_EQ(letter.localScale().x, 0.0) << "the start value shows at once";
  engine.runFor(1.0);
  EXPECT_DOUBLE_EQ(letter.localScale().x, 1.0);
  EXPECT_FALSE(hasAnimation(letter, UIAnimation::Type::ScaleX))
      << "finished animations are removed";

  // Hint -> Found: only the background fade and the colour change.
  board->ShowWord(word("TEA"));
  EXPECT_EQ(e.CurrentState, State::Found);
  EXPECT_TRUE(hasAnimation(letter, UIAnimation::Type::Color));
  EXPECT_FALSE(hasAnimation(letter, UIAnimation::Type::ScaleX));
  EXPECT_TRUE(hasAnimation(e.letterBackground->node(), UIAnimation::Type::Alpha));
  engine.runFor(1.0);
  EXPECT_EQ(e.letterText->color(), e.foundTextColor);

  // A Found cell never changes again.
  board->ShowLetterForHint(word("TEA"), 1);
  EXPECT_EQ(e.CurrentState, State::Found);
  EXPECT_FALSE(hasAnimation(letter, UIAnimation::Type::Alpha));
}

TEST_F(GridBoardTest, RestoringProgressPlaysNoAnimation) {
  // Progress is written straight into the record, and the second Setup has to rebuild the cell
  // states from it. Indexing [2] relies on LevelSaveData having already sized TEA's flags to its
  // letters.
  active.levelSaveData.foundWords = {"CAT"};
  active.levelSaveData.hintIndicesUsed["TEA"][2] = true;
  board->Setup(active);
  for (WordBoardCell* cell : board->GetWordGridCells(word("CAT"))) {
    EXPECT_EQ(cell->CurrentState, State::Found);
    EXPECT_FALSE(hasAnimation(cell->letterText->node(), UIAnimation::Type::Alpha));
  }
  // Hint index 2 of TEA is its A in row 2; the E between it and the shared T stays blank.
  EXPECT_EQ(board->cellAt(2, 2)->CurrentState, State::Hint);
  EXPECT_EQ(board->cellAt(1, 2)->CurrentState, State::Blank);
  // Reusing pooled cells: setting up again makes no new ones.
  Node* poolBefore = engine.findNode("pool_container");
  // Both containers are counted together, so cells moving between pool and board leave the sum
  // alone and only newly created nodes would raise it.
  std::size_t before = poolBefore->childCount() + engine.findNode("boardContainer")->childCount();
  board->Setup(active);
  std::size_t after = poolBefore->childCount() + engine.findNode("boardContainer")->childCount();
  EXPECT_EQ(before, after);
}

TEST_F(GridBoardTest, ShakeMovesCellsAcrossTheWordAndBack) {
  const auto cells = board->GetWordGridCells(word("CAT"));
  board->ShakeWord(word("CAT"));
  // Stops in the middle of the shake, while the offsets are not zero.
  engine.runFor(0.04);
  // A horizontal word shakes up and down, neighbours in opposite directions.
  EXPECT_GT(cells[0]->node().anchoredPosition().y, 0.0);
  EXPECT_LT(cells[1]->node().anchoredPosition().y, 0.0);
  EXPECT_DOUBLE_EQ(cells[0]->node().anchoredPosition().x, 0.0);
  engine.runFor(0.5);
  // The offsets must return to exactly zero, or repeated shakes would let the cells drift.
  for (WordBoardCell* cell : cells) EXPECT_DOUBLE_EQ(cell->node().anchoredPosition().y, 0.0);
}

TEST(ListBoardTest, CoinCellsPayWhenTheirWordIsFound) {
  engine::Engine engine;
  PackInfo pack;
  LevelData level(testing::levelText("coins_list.json"));
  ActiveLevel active{&pack, nullptr, &level, LevelSaveData(level)};
  auto& board = engine.createNode("Board").addComponent<WordBoardList>();
  board.node().setSize({400, 400});
  int awarded = 0;
  board.OnCoinsAwarded = [&awarded](int coins) { awarded += coins; };
  board.Setup(active);
  const WordData& star = *level.GetLevelWordData("STAR");
  auto cells = board.GetWordGridCells(star);
  ASSERT_EQ(cells.size(), 4u);
  // On a list board Row is the word's index in the level and Col the letter's index in the word;
  // STAR is the third word, hence row 2.
  EXPECT_EQ(cells[0]->Row, 2);
  EXPECT_EQ(cells[3]->Col, 3);
  EXPECT_TRUE(cells[0]->HasCoin);
  EXPECT_TRUE(cells[0]->coinObject->activeSelf());
  board.ShowLetterForHint(star, 1);
  // Coins are paid as soon as a cell is revealed, by a hint as well as by a found word.
  EXPECT_EQ(awarded, 1);
  EXPECT_FALSE(cells[1]->coinObject->activeSelf()) << "a revealed cell hides its coin";
  board.ShowWord(star);
  // The hinted cell has paid already, so the word adds only the other three: 1 + 3 = 4.
  EXPECT_EQ(awarded, 4);
  // The block is scaled down to its area, never up.
  engine::Node* container = engine.findNode("boardContainer");
  EXPECT_LE(container->localScale().x, 1.0);
  EXPECT_LE(container->size().x * container->localScale().x, 400.0 + 1e-9);
}

TEST(UIAnimationTest, EasesDelaysAndLoops) {
  engine::Engine engine;
  engine::Node& view = engine.createNode("View");
  auto& move = UIAnimation::PositionX(view, 0.0, 100.0, 1.0);
  move.style = UIAnimation::Style::EaseOut;
  move.startDelay = 0.5;
  move.startOnFirstFrame = true;
  // The component has to outlive its finish, because move is read afterwards and compared with the
  // one that the next PositionX call returns.
  move.destroyOnFinish = false;
  int finished = 0;
  move.OnAnimationFinished = [&finished](engine::Node&) { ++finished; };
  move.Play();
  // During the start delay the animation does not count as playing.
  EXPECT_FALSE(move.isPlaying);
  // Two frames of 0.25 s use up the delay exactly, so the next half second is t = 0.5 of the
  // one-second move.
  engine.runFor(0.5, 0.25);
  EXPECT_TRUE(move.isPlaying);
  engine.runFor(0.5, 0.25);
  // EaseOut at t = 0.5: 1 - 0.5^3.
  EXPECT_NEAR(view.anchoredPosition().x, 87.5, 1e-9);
  // Runs 0.25 s past the end: the value must stop at 100 and the callback must fire once, not on
  // each later frame.
  engine.runFor(0.75, 0.25);
  EXPECT_DOUBLE_EQ(view.anchoredPosition().x, 100.0);
  EXPECT_EQ(finished, 1);
  // A new animation of the same property reuses the component.
  EXPECT_EQ(&UIAnimation::PositionX(view, 10.0, 1.0), &move);

  auto& pulse = UIAnimation::Alpha(view, 1.0, 0.0, 1.0);
  pulse.loopType = UIAnimation::LoopType::Reverse;
  pulse.Play();
  // One second takes alpha from 1 to 0 and the next half second brings it back to 0.5. A reversing
  // loop has no end, so it is still playing.
  engine.runFor(1.5, 0.25);
  EXPECT_NEAR(view.alpha(), 0.5, 1e-9) << "half way back up";
  EXPECT_TRUE(pulse.isPlaying);
}

TEST(UIAnimationTest, ColourNeedsAGraphic) {
  engine::Engine engine;
  engine::Node& bare = engine.createNode("Bare");
  std::vector<std::string> lines;
  // The sink writes into the local lines, so it is reset right after Play, before that vector goes
  // out of scope.
  io::setLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
  auto& tint = UIAnimation::Color(bare, ui::Color::black(), 0.5);
  tint.Play();
  io::setLogSink({});
  // Without a graphic to tint, Play must leave the animation stopped and log a single line.
  EXPECT_FALSE(tint.isPlaying);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("[UIAnimation] Cannot play Color"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace verbora::Tessarel
