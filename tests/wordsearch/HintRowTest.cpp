// Hint rows: clue switching and its mirroring, and the hidden reward with
// its countdown and its cycling kinds.

#include "BoardFixture.h"

#include "engine/core/Node.h"
#include "engine/ui/Label.h"
#include "wordsearch/ProgressKeys.h"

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

}  // namespace
}  // namespace verbora::testing
