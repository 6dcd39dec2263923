// Hint rows: clue switching and its mirroring, and the hidden reward with
// its countdown and its cycling kinds.

#include "BoardFixture.h"

#include "engine/core/Node.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollSnap.h"
#include "wordsearch/CarouselDots.h"
#include "wordsearch/ProgressKeys.h"
#include "wordsearch/SetSelectSpelling.h"

namespace verbora::testing {
namespace {

using HintRows = BoardFixture;

TEST_F(HintRows, SwitchingTheClueOfATwinSwitchesItsCopy) {
  startFixture("level_two_words.json");
  row(0).anotherHint();
  EXPECT_EQ(row(0).HintText->text(), "Our nearest star");
  EXPECT_EQ(row(2).HintText->text(), "Our nearest star");
  EXPECT_EQ(row(1).HintText->text(), "Blue above us");
  row(2).anotherHint();
  EXPECT_EQ(row(0).HintText->text(), "Rises in the east");
  EXPECT_EQ(row(2).HintText->text(), "Rises in the east");
}

TEST_F(HintRows, FindingATwinColoursItsCopy) {
  startFixture("level_two_words.json");
  trace({6, 5, 4});  // SKY
  run(2.0);
  EXPECT_TRUE(row(1).wordCorrectHint);
  EXPECT_TRUE(row(3).wordCorrectHint);
  EXPECT_FALSE(row(0).wordCorrectHint);
  EXPECT_FALSE(row(2).wordCorrectHint);
}

TEST_F(HintRows, OnlyEvenTournamentLevelsFromFourOfferTheReward) {
  struct Case {
    int level;
    GameMode mode;
    bool offered;
  };
  for (const Case& c : {Case{3, GameMode::Tournament, false}, Case{4, GameMode::Tournament, true},
                        Case{5, GameMode::Tournament, false}, Case{6, GameMode::Tournament, true},
                        Case{4, GameMode::Event, false}}) {
    startFixture("level_5x6.json", c.mode, c.level);
    run(2.6);
    EXPECT_EQ(row(0).isHiddenRewardShown(), c.offered) << "level " << c.level;
  }
}

class HiddenReward : public BoardFixture {
 protected:
  // Level 4, the longest word (PLANET) in view: the box shows 2.5 s after
  // the board is ready. Finds PLANET so that its row shows it `afterBox`
  // seconds after the box appeared (the row shows a word 1.5 s after release).
  int findPlanetAfterBox(double afterBox) {
    startFixture("level_5x6.json", GameMode::Tournament, 4);
    run(2.5);
    EXPECT_TRUE(row(0).isHiddenRewardShown());
    const int amount = row(0).hiddenRewardAmt;
    run(afterBox - 1.5);
    trace({1, 2, 3, 4, 5, 10});
    run(3.0);
    return amount;
  }
};

TEST_F(HiddenReward, IsPaidWhenTheWordIsFoundInTime) {
  const int before = data().PowerBomb;
  const int amount = findPlanetAfterBox(19.0);
  EXPECT_GE(amount, 1);
  EXPECT_LE(amount, 3);
  EXPECT_EQ(data().PowerBomb, before + amount) << "the first hidden reward is Lens";
  EXPECT_EQ(row(0).hiddenRewardAmt, 0);
}

TEST_F(HiddenReward, IsLostAfterTheCountdown) {
  const int before = data().PowerBomb;
  findPlanetAfterBox(22.0);
  EXPECT_EQ(data().PowerBomb, before);
  EXPECT_FALSE(row(0).isHiddenRewardShown());
}

// The box sits across its row's top edge and the bubble beside it; the
// carousel clips its rows, so both must be drawn where no clipping ancestor
// cuts them, and still move with their row when the carousel turns.
TEST_F(HiddenReward, BoxAndBubbleAreShownWholeAndFollowTheirRow) {
  startFixture("level_5x6.json", GameMode::Tournament, 4);
  run(4.0);  // box and bubble (level 8 or less) are up
  ASSERT_TRUE(row(0).isHiddenRewardShown());
  ASSERT_TRUE(row(0).isMsgBoxShown());
  auto uncut = [](engine::Node& part) {
    const engine::Rect drawn = part.worldRect();
    for (engine::Node* up = part.parent(); up; up = up->parent()) {
      if (!up->clipsChildren()) continue;
      const engine::Rect clip = up->worldRect();
      if (drawn.x < clip.x - 0.5 || drawn.y < clip.y - 0.5 ||
          drawn.x + drawn.width > clip.x + clip.width + 0.5 ||
          drawn.y + drawn.height > clip.y + clip.height + 0.5)
        return "cut by " + up->name();
    }
    return std::string("whole");
  };
  engine::Node& box = *row(0).hiddenObj.get();
  engine::Node& bubble = *row(0).msgBoxObj.get();
  EXPECT_EQ(uncut(box), "whole");
  EXPECT_EQ(uncut(bubble), "whole");
  const engine::Vec2 offset = box.worldPosition() - row(0).node().worldPosition();
  EXPECT_GT(box.worldRect().y + box.worldRect().height,
            row(0).node().worldRect().y + row(0).node().worldRect().height)
      << "the box reaches above its row";
  game().SimpleScroll->goToPanel(1);
  run(0.2);  // mid-turn
  engine().resolveLayout();
  const engine::Vec2 moved = box.worldPosition() - row(0).node().worldPosition();
  EXPECT_NEAR(moved.x, offset.x, 1.0);
  EXPECT_NEAR(moved.y, offset.y, 1.0);
}

TEST_F(HiddenReward, KindsCycleLensBullseyeCompass) {
  startFixture("level_5x6.json", GameMode::Tournament, 3);
  std::vector<int> kinds;
  for (int i = 0; i < 4; ++i) {
    row(i).showHiddenReward();
    row(i).showHiddenReward();  // offered once per row
    kinds.push_back(row(i).rewardType);
  }
  EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 1}));
  EXPECT_EQ(prefs().getInt(ProgressKeys::kHiddenRewardType), 2);
}

// The carousel's settled handler: the check for the hidden reward and the
// Lens tiles of the row in view run whenever the carousel comes to rest.
class CarouselSettle : public BoardFixture {
 protected:
  void view(int index) {
    game().SimpleScroll->goToPanel(index);
    run(0.6);
  }
  std::vector<std::string> stripLabels() {
    std::vector<std::string> labels;
    for (SetSelectSpelling* tile : strip().tiles()) labels.push_back(tile->label());
    return labels;
  }
};

TEST_F(CarouselSettle, OffersTheHiddenRewardWhenTheLongestWordComesIntoView) {
  startFixture("level_5x6.json", GameMode::Tournament, 4);
  view(1);  // ORBIT is in view when the first check runs
  run(2.6);
  EXPECT_FALSE(row(0).isHiddenRewardShown());
  view(0);   // PLANET, the longest word
  run(1.0);  // the box shows half a second after the offer
  EXPECT_TRUE(row(0).isHiddenRewardShown());
}

TEST_F(CarouselSettle, LensTilesFollowTheRowInViewAndComeBackWithIt) {
  startFixture("level_5x6.json");
  data().PowerBomb = 1;
  view(3);  // MOON
  game().Lens();
  EXPECT_EQ(stripLabels(), (std::vector<std::string>{"M", "", "", "N"}));
  view(1);  // ORBIT has no Lens reveal
  EXPECT_EQ(stripLabels(), std::vector<std::string>{});
  view(3);
  EXPECT_EQ(stripLabels(), (std::vector<std::string>{"M", "", "", "N"}))
      << "the paid reveal is kept";
}

// A level reopened after its longest word was found: the reward is offered
// only on a row still open.
TEST_F(CarouselSettle, NoHiddenRewardOnAFoundWord) {
  const LevelData level = loadFixture("level_5x6.json");
  startLevel(level, GameMode::Tournament, 4);
  trace({1, 2, 3, 4, 5, 10});  // PLANET
  run(3.0);
  reopen(level, GameMode::Tournament, 4);
  bool shown = false;
  for (int step = 0; step < 40; ++step) {
    run(0.1);
    shown = shown || row(0).isHiddenRewardShown();
  }
  EXPECT_FALSE(shown) << "offered during the first four seconds";
  view(0);
  run(1.0);
  EXPECT_FALSE(row(0).isHiddenRewardShown());
}

}  // namespace
}  // namespace verbora::testing

namespace verbora::testing {
namespace {

// The page dots under the carousel tell the player the clue panel can be
// swiped: one dot per row, none for a single row, the marker on the row in
// view as the carousel turns.
class PageDots : public BoardFixture {
 protected:
  CarouselDots& dots() {
    engine::Node* node = engine().canvas().findChild("PageDots");
    EXPECT_NE(node, nullptr);
    return *node->getComponent<CarouselDots>();
  }
};

TEST_F(PageDots, OneDotPerRowAndTheMarkerOnTheRowInView) {
  struct Case {
    const char* fixture;
    int dots;
  };
  for (const Case& c : {Case{"level_5x6.json", 6}, Case{"level_1_4x4.json", 4}}) {
    startFixture(c.fixture);
    run(0.2);
    EXPECT_EQ(dots().dotCount(), c.dots) << c.fixture;
    EXPECT_EQ(dots().markedDot(), 0) << c.fixture;
    for (int panel : {2, c.dots - 1, 1}) {
      game().SimpleScroll->goToPanel(panel);
      run(0.6);
      EXPECT_EQ(dots().markedDot(), panel) << c.fixture;
      engine::Node* marker = dots().node().findDirectChild(CarouselDots::kMarkerName);
      ASSERT_NE(marker, nullptr);
      engine::Node* dot = nullptr;
      int seen = 0;
      for (std::size_t i = 0; i < dots().node().childCount(); ++i) {
        engine::Node& child = dots().node().child(i);
        if (child.name() == CarouselDots::kDotName && seen++ == panel) dot = &child;
      }
      ASSERT_NE(dot, nullptr);
      EXPECT_NEAR(marker->worldCenter().x, dot->worldCenter().x, 0.5) << c.fixture;
    }
  }
}

}  // namespace
}  // namespace verbora::testing
