// Compass, Lens, Bullseye and Skip: free counts, prices, the shared
// completion, the coins-short prompt and the watch-for-coins button.

#include "BoardFixture.h"

#include "engine/core/Node.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollSnap.h"
#include "wordsearch/SetSelectSpelling.h"

namespace verbora::testing {
namespace {

// Each test starts on the 5x6 level in the fixture's default tournament mode, with row 0 (PLANET)
// in view and 1000 coins.
class PowerUps : public BoardFixture {
 protected:
  void SetUp() override {
    startFixture("level_5x6.json");
    // Set again after the level start, so the sums below begin at 1000 whatever the start did to
    // the coins.
    data().totalCoin = 1000;
  }
  // Brings hint row `index` into view.
  void view(int index) {
    // Power-ups act on the row in view, so the carousel gets half a second to turn before the test
    // goes on.
    game().SimpleScroll->goToPanel(index);
    run(0.5);
  }
  // Keeps one entry per tile, so a placeholder shows up as an empty string in its position.
  std::vector<std::string> stripLabels() {
    std::vector<std::string> labels;
    for (SetSelectSpelling* tile : strip().tiles()) labels.push_back(tile->label());
    return labels;
  }
};

// The first use takes the free count from 1 to 0 and leaves the coins alone; the second costs 50,
// so 1000 becomes 950. Each use reveals the next cell of PLANET, first 1 and then 2.
TEST_F(PowerUps, CompassUsesTheFreeCountThenCoins) {
  data().PowerHint = 1;
  game().LifelineCoins();
  game().CompassOption();  // PLANET is in view
  EXPECT_TRUE(cell(1).CompassWordSelect);
  EXPECT_EQ(cell(1).BgImgVertical->color(), game().WordColor[0]);
  EXPECT_EQ(data().PowerHint, 0);
  EXPECT_EQ(game().CompassFreePower->text(), "0");
  EXPECT_TRUE(game().CompassCoins->activeSelf()) << "the price tag shows once the count is 0";
  EXPECT_EQ(data().totalCoin, 1000);
  game().CompassOption();
  EXPECT_EQ(data().totalCoin, 950);
  EXPECT_TRUE(cell(2).CompassWordSelect);
}

TEST_F(PowerUps, BullseyeRevealsBothEndsUntilTheWordIsComplete) {
  data().PowerRocket = 3;
  view(1);  // ORBIT: 6,7,8,9,14
  // Five letters take three uses: both ends, the next pair inwards, then the single middle cell.
  // The three free uses cover exactly that.
  const std::vector<std::vector<int>> reveals{{6, 14}, {7, 9}, {8}};
  for (const std::vector<int>& cells : reveals) {
    game().BullEye();
    for (int n : cells) EXPECT_TRUE(cell(n).CompassWordSelect) << n;
  }
  EXPECT_TRUE(row(1).hintcomplate);
  // The free Bullseye count is used up by now, so a charge for this extra use would have to show
  // in the coins.
  game().BullEye();
  game().CompassOption();
  game().Lens();
  EXPECT_EQ(data().totalCoin, 1000) << "a complete row costs nothing";
  EXPECT_EQ(data().PowerRocket, 0);
  // Revealed cells keep their highlight through a wrong trail.
  trace({7, 8});
  EXPECT_TRUE(cell(7).CompassWordSelect);
  EXPECT_EQ(cell(7).BgImgVertical->color(), game().WordColor[0]);
}

TEST_F(PowerUps, LensShowsTheLengthAndFillsFromBothEnds) {
  data().PowerBomb = 2;
  view(3);  // MOON: 11,12,17,16
  game().Lens();
  EXPECT_EQ(stripLabels(), (std::vector<std::string>{"M", "", "", "N"}));
  game().Lens();
  EXPECT_EQ(stripLabels(), (std::vector<std::string>{"M", "O", "O", "N"}));
  EXPECT_TRUE(row(3).hintcomplate);
  // Traced letters fill the placeholders from the left; the key ignores the
  // empty ones at the end.
  press(11);
  moveOnto(12);
  // The key joins the traced cell numbers with spaces. The count stays at 4 because traced letters
  // take over placeholders instead of adding tiles.
  EXPECT_EQ(strip().currentKey(), "11 12");
  EXPECT_EQ(strip().tileCount(), 4);
  moveOnto(17);
  moveOnto(16);
  release();
  EXPECT_EQ(game().completeWord, 1);
}

TEST_F(PowerUps, LensPlaceholdersComeBackAfterAWrongAttempt) {
  data().PowerBomb = 1;
  view(3);
  game().Lens();
  // Cells 6 and 7 only begin ORBIT, so this is a wrong trail. The placeholders are expected back
  // on release, without a frame in between.
  trace({6, 7});
  EXPECT_EQ(stripLabels(), (std::vector<std::string>{"M", "", "", "N"}));
}

TEST_F(PowerUps, PowerUpsWaitWhileAFoundWordIsCelebrated) {
  data().PowerHint = 2;
  trace({6, 7, 8, 9, 14});
  // ORBIT was found just before, so this call must neither reveal nor use up anything. The same
  // call 2.5 seconds later takes the count from 2 to 1.
  game().CompassOption();
  EXPECT_EQ(data().PowerHint, 2);
  run(2.5);
  game().CompassOption();
  EXPECT_EQ(data().PowerHint, 1);
}

TEST_F(PowerUps, SkipNeedsThreeHundredCoins) {
  // One coin short opens the prompt and changes nothing else; further down, exactly 300 is enough
  // and leaves 0.
  data().totalCoin = 299;
  game().SkipLevelObj();
  EXPECT_TRUE(game().coinsPromptOpen);
  EXPECT_EQ(game().NotEnoughCoins->currentState(), "NotEnoughCoinFadeIn");
  EXPECT_EQ(data().totalCoin, 299);
  EXPECT_FALSE(cell(1).WordCorrect);
  // The prompt has to be closed and faded before the board is traced again.
  game().NotEnoughCoisObjClose();
  run(0.5);

  trace({11, 12, 17, 16});  // MOON takes palette entry 0
  run(2.5);
  data().totalCoin = 300;
  game().SkipLevelObj();
  EXPECT_EQ(data().totalCoin, 0);
  for (MouseDetect* c : game().cells()) EXPECT_TRUE(c->WordCorrect) << c->AllOverNumber;
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(row(i).wordCorrectHint) << i;
  // The missing rows take the next palette entries in carousel order.
  EXPECT_EQ(cell(1).BgImgVertical->color(), game().WordColor[1]);   // PLANET
  // MOON holds entry 0, so the five missing rows take 1 to 5 and the last of them gets 5.
  EXPECT_EQ(cell(26).BgImgVertical->color(), game().WordColor[5]);  // STAR
  // Together the two runs place the hand-over between 1.9 and 2.1 seconds after the skip.
  run(1.9);
  EXPECT_EQ(m_screen.levelCompleteCount, 0);
  run(0.2);
  EXPECT_EQ(m_screen.levelCompleteCount, 1);
}

TEST_F(PowerUps, WatchingForCoinsPaysAtOnceWithAdvertisingOff) {
  data().totalCoin = 10;
  data().PowerHint = 0;
  game().CompassOption();
  // Fatal, because the later check that the prompt is closed would also pass if it had never
  // opened.
  ASSERT_TRUE(game().coinsPromptOpen);
  game().WatchAdsCoinsAdd(100);
  // 10 + 100 = 110, paid within the call, as no frame has run since.
  EXPECT_EQ(data().totalCoin, 110);
  EXPECT_FALSE(game().coinsPromptOpen);
  EXPECT_EQ(game().NotEnoughCoins->currentState(), "NotEnoughCoinFadeOut");
}

}  // namespace
}  // namespace verbora::testing
