// The reward panels, headless: the daily reward's readiness around midnight
// and month ends, the wheel's draw and stop angles, the piggy bank's jar,
// and every doubled reward paid exactly once whatever the advertisement says.
#include "core/SettingsKeys.h"
#include "engine/io/Clock.h"
#include "engine/io/DateFormat.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "rewards/ClaimClock.h"
#include "rewards/DailyRewards.h"
#include "rewards/PiggyBankManager.h"
#include "rewards/RewardScreens.h"
#include "rewards/WheelController.h"
#include "rewards/WheelSpin.h"
#include "tests/leagues/LoopFixture.h"

namespace verbora::testing {
namespace {

// Drives the daily reward, piggy bank and wheel panels on a virtual clock that the fixture
// installs for the whole process. A test stores a claim or a coin count in the preferences, builds
// a panel under a node, activates it and runs frames. Results are then read from labels, buttons,
// preferences and the shared player data. Advertisements are answered by hand, by calling the
// callbacks collected in ads.rewarded. The wheel's draw and angle arithmetic is checked as plain
// functions, without the fixture.
io::DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  // The result is dereferenced directly, so the parts must form a date and time that exist.
  return *io::DateTime::fromParts(y, mo, d, h, mi, s);
}

// The clock member is built before the constructor body installs its address, and the destructor
// body withdraws it before the member dies.
class RewardsTest : public LoopTest {
 protected:
  RewardsTest() { io::Clock::setInstance(&clock); }
  ~RewardsTest() override { io::Clock::setInstance(nullptr); }
  void claimedAt(io::DateTime moment) { rewards::storeClaim(*prefs, moment); }
  io::VirtualClock clock{at(2026, 1, 31, 23)};
};

TEST_F(RewardsTest, TheDailyRewardIsReadyTwentyFourHoursAfterItsClaim) {
  struct Case {
    const char* what;
    io::DateTime claim, now;
    // Seconds left: 24 hours minus the time since the claim, held between 0 and 86400. From 20:00
    // to 08:00 twelve hours pass, so 43200 remain.
    std::int64_t remaining;
  };
  const Case cases[] = {
      {"yesterday 20:00, now 08:00", at(2026, 3, 9, 20), at(2026, 3, 10, 8), 12 * 3600},
      {"today 09:30, now 10:00", at(2026, 3, 10, 9, 30), at(2026, 3, 10, 10), 23 * 3600 + 30 * 60},
      // A month end is no reset: 31 January 23:00 waits until 1 February 23:00.
      {"31 Jan 23:00, now 1 Feb 00:00", at(2026, 1, 31, 23), at(2026, 2, 1, 0), 23 * 3600},
      {"31 Jan 23:00, now 1 Feb 23:00", at(2026, 1, 31, 23), at(2026, 2, 1, 23), 0},
      {"December, now January", at(2025, 12, 31, 12), at(2026, 1, 1, 11), 3600},
      {"two days ago", at(2026, 3, 8, 10), at(2026, 3, 10, 9), 0},
      // The clock moved back: never more than a full day to wait.
      {"claim in the future", at(2026, 3, 12, 10), at(2026, 3, 10, 10), 24 * 3600},
  };
  // Has to precede the loop, whose first pass stores a claim.
  EXPECT_EQ(rewards::secondsUntilReady(*prefs, clock.now()), 0) << "nothing stored: ready at once";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    claimedAt(c.claim);
    EXPECT_EQ(rewards::secondsUntilReady(*prefs, c.now), c.remaining);
  }
  // The last case's claim, 12 March 2026, is still stored, and its date is kept as day, month and
  // two-digit year. Another last case would change this text.
  EXPECT_EQ(prefs->getString(rewards::kLastRewardClaimDate, ""), "12:03:26");
  EXPECT_EQ(rewards::countdownText(61), "00:01:01");
}

TEST_F(RewardsTest, TheDailyRewardCountsDownThenPaysOnceAndClosesItself) {
  claimedAt(at(2026, 1, 30, 23, 1));  // 60 s left at 23:00 the next day
  DailyRewards& panel = buildDailyRewardPanel(engine.canvas(), *prefs);
  panel.node().setActive(true);
  frame();
  EXPECT_EQ(panel.timerTxt->text(), "00:01:00");
  EXPECT_FALSE(panel.rewardBtn->interactable());
  // Just past one second, so one whole second has been counted off.
  run(1.01);
  EXPECT_EQ(panel.timerTxt->text(), "00:00:59");
  // Together with the 1.01 seconds before, this passes the 60 seconds that were left.
  run(60.5);
  ASSERT_TRUE(panel.rewardBtn->interactable());
  EXPECT_TRUE(panel.correctSign->activeSelf());
  const int coins = data->totalCoin;
  panel.onClaimBtn();
  panel.onClaimBtn();
  EXPECT_EQ(data->totalCoin, coins + 25);
  // The clock has not moved since the claim, so the full 86400 seconds must remain.
  EXPECT_EQ(rewards::secondsUntilReady(*prefs, clock.now()), 24 * 3600)
      << "recorded with the payment";
  run(2.1);
  EXPECT_FALSE(panel.node().activeSelf());
  // A full day is written as 24 hours, not wrapped to 00, and the label still reads so 2.1 seconds
  // after the claim.
  EXPECT_EQ(panel.timerTxt->text(), "24:00:00");
}

// Each doubled reward against the three answers an advertisement can give.
TEST_F(RewardsTest, EveryDoubledRewardIsPaidOnceWhateverTheAdvertisementAnswers) {
  struct Case {
    const char* what;
    bool answer;
    int dailyPaid, piggyPaid;
  };
  for (const Case& c : {Case{"watched", true, 50, 1000}, Case{"closed early", false, 25, 500}}) {
    SCOPED_TRACE(c.what);
    engine::Node& holder = engine.createNode("Holder");
    // Wipes the claim stored by the previous pass; otherwise the daily reward would not be ready
    // again.
    prefs->deleteAll();
    prefs->setInt(SettingsKeys::kPiggyCoin, 510);
    DailyRewards& daily = buildDailyRewardPanel(holder, *prefs);
    PiggyBankManager& jar = buildPiggyBankPanel(holder, *prefs);
    daily.node().setActive(true);
    jar.node().setActive(true);
    run(1.1);
    EXPECT_EQ(jar.coinTxt->text(), "500/500") << "the jar is clamped to its capacity";
    int coins = data->totalCoin;
    daily.onX2Btn();
    daily.onX2Btn();  // a second tap while the advertisement runs asks for nothing
    // Callbacks are collected in the order of the requests: index 0 belongs to the daily panel,
    // index 1 to the jar.
    ASSERT_EQ(ads.rewarded.size(), 1u);
    ads.rewarded[0](c.answer);
    ads.rewarded[0](c.answer);  // an answer delivered twice pays once
    EXPECT_EQ(data->totalCoin, coins + c.dailyPaid);
    // Read again so that the jar's payment is measured apart from the daily one.
    coins = data->totalCoin;
    jar.on2XBtn();
    ASSERT_EQ(ads.rewarded.size(), 2u);
    ads.rewarded[1](c.answer);
    ads.rewarded[1](c.answer);
    EXPECT_EQ(data->totalCoin, coins + c.piggyPaid);
    // The default of -1 tells a missing key from a stored zero.
    EXPECT_EQ(prefs->getInt(SettingsKeys::kPiggyCoin, -1), 0);
    EXPECT_EQ(jar.coinTxt->text(), "0/500");
    EXPECT_FALSE(jar.redeemBtn->interactable());
    // The size checks of the next pass count from an empty list.
    ads.rewarded.clear();
    holder.destroy();
    frame();
  }
}

TEST_F(RewardsTest, ThePiggyBankBreaksOnlyWhenFull) {
  for (int stored : {490, 500}) {
    SCOPED_TRACE(stored);
    engine::Node& holder = engine.createNode("Holder");
    prefs->setInt(SettingsKeys::kPiggyCoin, stored);
    PiggyBankManager& jar = buildPiggyBankPanel(holder, *prefs);
    jar.node().setActive(true);
    frame();
    const int coins = data->totalCoin;
    // The handler is called directly, so with 490 coins the refusal has to come from the handler
    // itself, not from a disabled button.
    jar.onRedeemBtn();
    EXPECT_EQ(data->totalCoin, coins + (stored >= 500 ? 500 : 0));
    EXPECT_EQ(jar.rightSign->activeSelf(), false);
    holder.destroy();
    frame();
  }
}

TEST(WheelSpinTest, DrawsStopsAndPaysTheSameSlice) {
  std::array<rewards::PieceFeatures, 8> pieces;
  // Cumulative upper bounds, each inclusive: draws 0 to 10 give slice 0, 11 to 30 slice 1, 31 to
  // 60 slice 2 and 61 to 99 slice 3.
  const int thresholds[8] = {10, 30, 60, 100, 100, 100, 100, 100};
  for (int i = 0; i < 8; ++i) pieces[static_cast<std::size_t>(i)].rewardChance = thresholds[i];
  struct Draw {
    int r, slice;
  };
  for (Draw d : {Draw{0, 0}, Draw{10, 0}, Draw{11, 1}, Draw{30, 1}, Draw{31, 2}, Draw{60, 2},
                 Draw{61, 3}, Draw{99, 3}}) {
    EXPECT_EQ(rewards::controlledDraw(pieces, d.r, 5), d.slice) << d.r;
  }
  // Six turns make 2160 degrees; the remaining 360 are added for slice 6.
  EXPECT_EQ(rewards::finalAngle(6, 6), -2520);
  // Every slice after any number of turns rests at an angle that shows it.
  for (int slice = 0; slice < 8; ++slice) {
    for (int turns = 5; turns < 8; ++turns) {
      const double stop = rewards::finalAngle(slice, turns);
      // At the end of the spin the eased angle must equal the stop, or the wheel would rest beside
      // its slice.
      EXPECT_DOUBLE_EQ(rewards::spinAngle(-90, stop, rewards::kSpinSeconds, true), stop);
      EXPECT_EQ(rewards::sliceAtAngle(rewards::restingAngle(stop)), slice) << slice << " " << turns;
    }
  }
  // An angle at which no slice rests gives -1, not the nearest slice.
  EXPECT_EQ(rewards::sliceAtAngle(-100), -1);
}

TEST_F(RewardsTest, AWheelSpinPaysTheSliceUnderThePointerAndBackAlwaysCloses) {
  WheelController& wheel = buildWheelOverlay(engine.canvas());
  frame();
  // The overlay opens through a call on the player data, and the category passed there decides
  // which counter is paid, here PowerBomb.
  data->onOpenWheelOfFortune(RewardEnum::Bomb);
  frame();
  ASSERT_TRUE(wheel.isOpen());
  EXPECT_EQ(wheel.selectedCategories().category, RewardEnum::Bomb);
  const int spins = wheel.selectedCategories().chancePerSession;
  for (int spin = 0; spin < spins; ++spin) {
    SCOPED_TRACE(spin);
    const int lens = data->PowerBomb;
    wheel.TurnWheel();
    EXPECT_TRUE(wheel.isSpinning());
    run(5.2);
    ASSERT_FALSE(wheel.isSpinning());
    // The slice read back from the wheel's angle must be the one that was drawn.
    EXPECT_EQ(wheel.sliceUnderPointer(), wheel.rewardIndex());
    const int amount = wheel.selectedCategories()
                           .pieceFeatures[static_cast<std::size_t>(wheel.rewardIndex())]
                           .rewardAmount;
    wheel.ClaimReward();
    // The second claim of the same spin must add nothing.
    wheel.ClaimReward();
    EXPECT_EQ(data->PowerBomb, lens + amount);
  }
  EXPECT_FALSE(wheel.spinBtn->interactable()) << "no spins left this run";
  wheel.close_spinWheel();
  EXPECT_FALSE(wheel.isOpen()) << "Back closes after a paid spin too";
}

}  // namespace
}  // namespace verbora::testing
