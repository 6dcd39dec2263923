// The controller: judging words, crossing words, hints and coins, the
// targeted hint, and the completion hand-off to the host.

#include "core/ActionsContainer.h"
#include "crossword/LetterWheel.h"
#include "crossword/PanelCounters.h"
#include "crossword/WordBoardGrid.h"
#include "crossword/WordBoardList.h"
#include "engine/core/Node.h"
#include "engine/ui/Label.h"
#include "tests/crossword/CrosswordFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace verbora::Tessarel {
namespace {

using Verdict = GameController::Verdict;

// Sample levels by game number (tests/crossword/data/catalogue.json).
constexpr int kCatTea = 1;     // grid: CAT across, TEA down from its T
constexpr int kCoinList = 2;   // list: ART, RAT, STAR (coins)
constexpr int kGenerated = 3;  // a grid the content generator made

class ControllerTest : public testing::CrosswordFixture {
 protected:
  int count(const std::string& tag) const {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), tag));
  }
  WordBoardGrid& grid() {
    return *engine().findNode("WordBoardGrid")->getComponent<WordBoardGrid>();
  }
  const WordData& word(const char* text) { return *level().levelData->GetLevelWordData(text); }
};

TEST_F(ControllerTest, OpeningALevelRaisesReadyAndResetsWrongWords) {
  EXPECT_EQ(controller().CurrentActiveLevel(), nullptr)
      << "the drawn number lies beyond the sample catalogue";
  EXPECT_EQ(readyEvents, 0);
  EXPECT_EQ(wrongWords(), 0);
  EXPECT_FALSE(controller().StartLevel(5));
  open(kCatTea);
  EXPECT_EQ(readyEvents, 1);
  EXPECT_EQ(level().levelData->Id(), "t-1");
  EXPECT_EQ(level().packInfo->packName, "Test");
}

TEST_F(ControllerTest, JudgesEachKindOfWord) {
  open(kCatTea);
  waitForExtraWords();
  struct Step {
    const char* word;
    Verdict verdict;
    const char* sound;  // nullptr: none
    int wrongWords;
  };
  const Step steps[] = {
      {"cat", Verdict::BoardWord, "CorrectWord", 0},  // any case; stored as in the level file
      {"CAT", Verdict::AlreadyFound, nullptr, 0},     // shakes, not wrong
      {"Cat", Verdict::AlreadyFound, nullptr, 0},     // in any case
      {"act", Verdict::ExtraWord, "ExtraWord", 0},    // from the list
      {"act", Verdict::AlreadyFound, nullptr, 0},     // shakes the counter
      {"ACT", Verdict::AlreadyFound, nullptr, 0},     // another case is the same word
      {"TAC", Verdict::Wrong, "WrongWord", 1},
      {"ta", Verdict::ExtraWord, "ExtraWord", 1},  // short, but a word of the list
      {"E", Verdict::NoAttempt, nullptr, 1},       // a tap on one letter is no attempt
      {"TA", Verdict::AlreadyFound, nullptr, 1},
      {"ae", Verdict::NoAttempt, nullptr, 1},  // shorter than CAT and TEA, and no word
  };
  for (const Step& step : steps) {
    sounds.clear();
    EXPECT_EQ(controller().OnWordSelected(step.word), step.verdict) << step.word;
    EXPECT_EQ(sounds,
              step.sound ? std::vector<std::string>{step.sound} : std::vector<std::string>{})
        << step.word;
    EXPECT_EQ(wrongWords(), step.wrongWords) << step.word;
  }
  EXPECT_EQ(record().foundWords, (std::vector<std::string>{"CAT", "act", "ta"}));
  EXPECT_EQ(record().extraWords, 2);
  auto* counter = engine().findNode("ExtraWords")->getComponent<ExtraWords>();
  EXPECT_EQ(counter->extraWordsText->text(), "2");
  // The word's letters are on the board.
  EXPECT_EQ(record().characterGrid[0], (std::vector<char>{'C', 'A', 'T'}));
  for (WordBoardCell* cell : grid().GetWordGridCells(word("CAT"))) {
    EXPECT_EQ(cell->CurrentState, WordBoardCell::State::Found);
  }
}

TEST_F(ControllerTest, AWordThatFillsACrossingWordFindsItToo) {
  open(kCatTea);
  // Reveal E and A of TEA with targeted hints.
  for (int row : {1, 2}) {
    controller().TogglePlayerSelectingHint();
    ASSERT_TRUE(controller().PlayerSelectingHint());
    grid().cellAt(row, 2)->onPointerClick({});
    EXPECT_FALSE(controller().PlayerSelectingHint());
  }
  EXPECT_EQ(record().foundWords, std::vector<std::string>{});
  EXPECT_EQ(controller().OnWordSelected("CAT"), Verdict::BoardWord);
  EXPECT_EQ(record().foundWords, (std::vector<std::string>{"CAT", "TEA"}));
  for (WordBoardCell* cell : grid().GetWordGridCells(word("TEA"))) {
    EXPECT_EQ(cell->CurrentState, WordBoardCell::State::Found);
  }
}

TEST_F(ControllerTest, CompletionPaysTheBonusAndCallsTheHostOnce) {
  open(kCatTea);
  waitForExtraWords();
  for (const char* extra : {"act", "eat", "ta"})
    ASSERT_EQ(controller().OnWordSelected(extra), Verdict::ExtraWord);
  controller().OnWordSelected("CAT");
  controller().OnWordSelected("TEA");
  EXPECT_TRUE(controller().isLevelComplete());
  // A perfect crossword with 3 extra words.
  EXPECT_EQ(data().totalBonus, 8);
  EXPECT_EQ(count("Complete"), 1);
  EXPECT_EQ(dictionaryWords, (std::vector<std::string>{"act", "eat", "ta", "CAT", "TEA"}));
  // More input after the end neither completes again nor sells hints.
  controller().OnWordSelected("TEA");
  int coins = data().totalCoin;
  controller().ShowHint();
  EXPECT_EQ(data().totalCoin, coins);
  run(1.9);
  EXPECT_EQ(levelCompleteCalls, 0) << "the panel waits 2 s";
  run(0.3);
  EXPECT_EQ(levelCompleteCalls, 1);
  run(3.0);
  EXPECT_EQ(levelCompleteCalls, 1);
  EXPECT_EQ(count("Complete"), 1);
}

TEST_F(ControllerTest, AWrongWordCostsTheFlawlessBonus) {
  open(kCatTea);
  controller().OnWordSelected("TTT");
  controller().OnWordSelected("CAT");
  controller().OnWordSelected("TEA");
  EXPECT_EQ(data().totalBonus, 0);
}

TEST_F(ControllerTest, SingleHintSkipsLettersACrossingWordFilled) {
  open(kCatTea);
  controller().OnWordSelected("CAT");
  data().totalCoin = 10;  // exactly the price: sold
  controller().ShowHint();
  EXPECT_EQ(data().totalCoin, 0);
  // TEA's T is already on the board; the hint reveals its E.
  EXPECT_EQ(record().hintIndicesUsed.at("TEA"), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(record().characterGrid[1][2], 'E');
  EXPECT_EQ(grid().cellAt(1, 2)->CurrentState, WordBoardCell::State::Hint);
  // With fewer coins than the price: the notice, no charge, no reveal.
  data().totalCoin = 9;
  controller().ShowHint();
  EXPECT_EQ(data().totalCoin, 9);
  EXPECT_EQ(record().characterGrid[2][2], ' ');
}

TEST_F(ControllerTest, MultiHintRevealsWhatIsLeftAndCompletesWords) {
  open(kCatTea);
  controller().OnWordSelected("CAT");  // leaves E and A hidden
  controller().ShowMultiHint();
  EXPECT_EQ(data().totalCoin, 1000 - 50);
  EXPECT_EQ(record().characterGrid[1][2], 'E');
  EXPECT_EQ(record().characterGrid[2][2], 'A');
  // The last reveal filled TEA, which completed the level.
  EXPECT_EQ(record().foundWords, (std::vector<std::string>{"CAT", "TEA"}));
  EXPECT_TRUE(controller().isLevelComplete());
}

TEST_F(ControllerTest, MultiHintOnAListRevealsUpToFiveLetters) {
  open(kCoinList);
  controller().ShowMultiHint();
  int revealed = 0;
  for (const auto& [text, flags] : record().hintIndicesUsed)
    revealed += static_cast<int>(std::count(flags.begin(), flags.end(), true));
  EXPECT_EQ(revealed, 5);
  // STAR's cells carry coins: each one revealed pays one.
  const auto& star = record().hintIndicesUsed.at("STAR");
  EXPECT_EQ(data().totalCoin,
            1000 - 50 + static_cast<int>(std::count(star.begin(), star.end(), true)));
}

TEST_F(ControllerTest, TargetedHintIsPaidWhenSwitchedOnAndIgnoresFilledCells) {
  open(kCatTea);
  controller().OnWordSelected("CAT");
  controller().TogglePlayerSelectingHint();
  EXPECT_EQ(data().totalCoin, 1000 - 25);
  grid().cellAt(0, 1)->onPointerClick({});  // already a letter
  EXPECT_TRUE(controller().PlayerSelectingHint());
  EXPECT_EQ(record().characterGrid[1][2], ' ');
  // Switching off by the button returns nothing.
  controller().TogglePlayerSelectingHint();
  EXPECT_FALSE(controller().PlayerSelectingHint());
  EXPECT_EQ(data().totalCoin, 1000 - 25);
  // Too few coins: refused.
  data().totalCoin = 24;
  controller().TogglePlayerSelectingHint();
  EXPECT_FALSE(controller().PlayerSelectingHint());
  EXPECT_EQ(data().totalCoin, 24);
}

TEST_F(ControllerTest, ListCoinCellsPayOnceThroughTheCoinUpdate) {
  open(kCoinList);
  int coinEvents = 0;
  auto watch = ActionsContainer::onUpdateCoin.subscribe([&coinEvents] { ++coinEvents; });
  // List targeted hint: row = word number (ART, RAT, STAR), col = letter.
  controller().TogglePlayerSelectingHint();
  controller().OnWordGridCellClicked(2, 0);
  EXPECT_EQ(record().hintIndicesUsed.at("STAR"), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(data().totalCoin, 1000 - 25 + 1);
  controller().OnWordSelected("STAR");
  EXPECT_EQ(data().totalCoin, 1000 - 25 + 1 + 3) << "only the three cells still blank pay";
  EXPECT_EQ(coinEvents, 3);  // the spend, the hinted coin, the word's coins
  auto* coins = engine().findNode("Coins")->getComponent<CoinController>();
  EXPECT_EQ(coins->coinsText->text(), std::to_string(data().totalCoin));
}

// A scripted player traces a word on the wheel with the pointer.
TEST_F(ControllerTest, TracingLettersOnTheWheelFillsTheBoard) {
  open(kGenerated);  // letters ATRE, words such as RATE, TEAR, EAR, ...
  run(0.5);
  auto& wheel = *engine().findNode("LetterWheel")->getComponent<LetterWheel>();
  auto centreOf = [&wheel](char letter) {
    for (const LetterUI& ui : wheel.letterUIs()) {
      if (ui.letterText->text() == std::string(1, letter)) return ui.view->worldCenter();
    }
    ADD_FAILURE() << "no letter " << letter;
    return engine::Vec2{};
  };
  auto& pointer = engine().pointer();
  pointer.pressAt(centreOf('E'));
  pointer.moveTo(centreOf('A'));
  pointer.moveTo(centreOf('E'));  // back over a selected letter: no repeat
  pointer.moveTo(centreOf('R'));
  EXPECT_EQ(wheel.GetSelectedWord(), "EAR");
  auto* strip = engine().findNode("SelectedLetters")->findChild("Text")->getComponent<ui::Label>();
  EXPECT_EQ(strip->text(), "EAR");
  pointer.release();
  EXPECT_EQ(wheel.GetSelectedWord(), "");
  EXPECT_EQ(record().foundWords, std::vector<std::string>{"EAR"});
  run(1.0);
  for (WordBoardCell* cell : grid().GetWordGridCells(word("EAR"))) {
    EXPECT_EQ(cell->CurrentState, WordBoardCell::State::Found);
    EXPECT_DOUBLE_EQ(cell->letterText->node().localScale().x, 1.0) << "the reveal ran to its end";
  }
  // A release with nothing selected raises no word.
  sounds.clear();
  pointer.pressAt(wheel.node().worldCenter());
  pointer.release();
  EXPECT_EQ(sounds, std::vector<std::string>{});
  // A tap on one letter keeps the flawless bonus.
  pointer.pressAt(centreOf('T'));
  pointer.release();
  EXPECT_EQ(sounds, std::vector<std::string>{});
  EXPECT_EQ(wrongWords(), 0);
}

}  // namespace
}  // namespace verbora::Tessarel

namespace verbora::Tessarel::testing {
namespace {

// The targeted-hint overlay darkens the wheel while the player picks a
// cell; its instruction must read on its own, clear of the wheel and its
// letters, on the screen's own height and on a shorter one.
TEST_F(ControllerTest, TheTargetedHintInstructionStaysClearOfTheWheel) {
  for (double height : {1920.0, 1760.0, 1600.0}) {
    engine().setCanvasSize({1080, height});
    open(kCatTea);
    controller().TogglePlayerSelectingHint();
    run(0.1);
    engine().resolveLayout();
    engine::Node* overlay = engine().findNode("HintSelectOverlay");
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->activeInHierarchy()) << height;
    engine::Node* text = overlay->findChild("Text");
    engine::Node* wheel = engine().findNode("LetterWheel");
    ASSERT_TRUE(text && wheel);
    const engine::Rect words = text->worldRect();
    std::vector<engine::Node*> parts{wheel->findChild("Disc")};
    for (std::size_t i = 0; i < wheel->childCount(); ++i) parts.push_back(&wheel->child(i));
    for (engine::Node* part : parts) {
      if (!part || !part->activeInHierarchy()) continue;
      const engine::Rect r = part->worldRect();
      const bool overlaps = words.x < r.x + r.width && r.x < words.x + words.width &&
                            words.y < r.y + r.height && r.y < words.y + words.height;
      EXPECT_FALSE(overlaps) << "the instruction covers " << part->name() << " at height "
                             << height;
    }
    controller().TogglePlayerSelectingHint();
  }
}

}  // namespace
}  // namespace verbora::Tessarel::testing
