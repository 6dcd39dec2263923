// The daily bonus calendar: the six-tile cycle and its growth, "collected
// today" with the year compared, the reminder it keeps up to date, and a
// collection paid exactly once whatever the advertisement answers.
#include "core/ActionsContainer.h"
#include "engine/io/Clock.h"
#include "engine/ui/Label.h"
#include "rewards/DailyRewardsBonusCalendar.h"
#include "rewards/DailyRewardsBonusManager.h"
#include "rewards/DailyRewardsBonusPanel.h"
#include "rewards/DailyRewardsThumb.h"
#include "tests/leagues/LoopFixture.h"

#include <optional>

namespace verbora::testing {
namespace {

// The result of fromParts is dereferenced, so the arguments must name a real date and time.
io::DateTime at(int y, int mo, int d, int h = 0, int mi = 0) {
  return *io::DateTime::fromParts(y, mo, d, h, mi);
}

// Each row follows from its loop index: the start day is 1 + 6 * index, Lens 3 + index and coins
// 100 + 100 * index. A gap of 12 has index 2, hence day 13, 5 Lens and 300 coins. The index does
// not change at even steps: gap 6 still belongs to the first cycle, while gap 12 already opens the
// third.
TEST(DailyBonusCalendarTest, TheCycleLabelsAndGrowth) {
  const io::DateTime start = at(2026, 3, 1);
  struct Case {
    int dayGap, todaysDay, loopIndex, loopStartDay, lens, coins;
  };
  // Base gifts 3 Lens and 100 coins.
  const Case cases[] = {
      {-1, -1, 0, 1, 3, 100},  // the installation day
      {0, 0, 0, 1, 3, 100},    {5, 5, 0, 1, 3, 100},
      {6, 6, 0, 1, 3, 100},  // still Day 1..6, no growth yet
      {7, 7, 1, 7, 4, 200},  // Day 7..12, every gift +1, the coins +100
      {12, 12, 2, 13, 5, 300}, {13, 13, 2, 13, 5, 300},
      {18, 18, 3, 19, 6, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dayGap);
    // The 23 hours put the clock late in the day, so the row holds only if whole dates are
    // counted. For the gap of -1 this is 28 February at 23:00.
    const rewards::BonusCalendar calendar =
        rewards::calendarOn(start, start.addDays(c.dayGap).addHours(23));
    EXPECT_EQ(calendar.todaysDay, c.todaysDay);
    EXPECT_EQ(calendar.loopIndex, c.loopIndex);
    EXPECT_EQ(calendar.loopStartDay, c.loopStartDay);
    EXPECT_EQ(rewards::tileReward(0, 3, calendar.loopIndex), c.lens);
    EXPECT_EQ(rewards::tileReward(rewards::kCoinTile, 100, calendar.loopIndex), c.coins);
  }
  // The calendar starts on the day after installation, here across the end of a year.
  EXPECT_EQ(rewards::firstStartDate(at(2026, 12, 31, 22)), at(2027, 1, 1));
  EXPECT_EQ(rewards::giftText(4, 5), "5 Bullseye");
  EXPECT_EQ(rewards::giftText(3, 200), "200 Coins");
}

TEST(DailyBonusCalendarTest, CollectedTodayComparesTheWholeDate) {
  struct Case {
    const char* what;
    std::optional<io::DateTime> collected;  // nothing: the stored default
    io::DateTime now;
    bool collectedToday;
  };
  // The stored default acts as an ordinary date, 10 December 1991, and not as a special case. That
  // is why a player who never collected counts as having collected on that one day.
  const Case cases[] = {
      {"same day, later", at(2026, 3, 5), at(2026, 3, 5, 23, 59), true},
      {"the next day", at(2026, 3, 5), at(2026, 3, 6, 0, 0), false},
      // The year counts: 5 March 2025 says nothing about 5 March 2026.
      {"same day and month a year later", at(2025, 3, 5), at(2026, 3, 5, 10), false},
      {"month end to month start", at(2026, 1, 31), at(2026, 2, 1), false},
      {"never collected", std::nullopt, at(1991, 12, 10, 12), true},
      {"never collected, another day", std::nullopt, at(2026, 12, 10), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stored = c.collected ? rewards::bonusDateText(*c.collected)
                                           : std::string(rewards::kBonusNeverCollected);
    EXPECT_EQ(rewards::collectedOn(stored, c.now), c.collectedToday);
  }
  // One fixed text whatever the desktop's locale; it reads back exactly.
  EXPECT_EQ(rewards::bonusDateText(at(2026, 3, 5, 17, 30)), "03/05/2026 00:00:00");
  EXPECT_EQ(rewards::parseBonusDate("03/05/2026 00:00:00"), at(2026, 3, 5));
  // Text that can't be read as a date counts as not collected, so a damaged entry does not
  // withhold the gift.
  EXPECT_FALSE(rewards::collectedOn("not a date", at(2026, 3, 5)));
  // Index 4 is kept, while 5, 6 and the negative value fall back to tile 0.
  for (int stored : {0, 4}) EXPECT_EQ(rewards::nextDayBonusIndex(stored), stored);
  for (int stored : {5, 6, -1}) EXPECT_EQ(rewards::nextDayBonusIndex(stored), 0);
}

// Puts a virtual clock in place of the global one and records the reminder events. m_events is
// declared after the vector and the counter its handlers write to, so it is destroyed before them.
class DailyBonusTest : public LoopTest {
 protected:
  DailyBonusTest() {
    io::Clock::setInstance(&clock);
    m_events += ActionsContainer::onScheduleDailyNotification.subscribe(
        [this](bool install) { schedules.push_back(install); });
    m_events += ActionsContainer::onCancelScheduleNotification.subscribe([this] { ++cancels; });
  }
  // The global clock pointer is reset here because this body runs before the `clock` member is
  // destroyed.
  ~DailyBonusTest() override { io::Clock::setInstance(nullptr); }

  // A fresh home scene's calendar on the current clock.
  DailyRewardsBonusManager& open() {
    // The preferences outlive the panel, so calling open() again acts as a restart of the game. A
    // manager returned by an earlier call belongs to the destroyed holder and must not be used
    // afterwards.
    if (m_holder) {
      m_holder->destroy();
      frame();
    }
    m_holder = &engine.createNode("Holder");
    DailyRewardsBonusManager& manager = buildDailyBonusPanel(*m_holder, *prefs);
    frame();
    return manager;
  }
  // Day `gap` of a calendar that started on 1 March 2026, at 10:00.
  void dayOf(int gap) {
    // Sets the start date and the clock but neither the stored index nor the last collection date.
    // Call it before open(), which builds the panel from these values. A gap of 7 means 8 March at
    // 10:00.
    prefs->setString(rewards::kBonusStartDate, rewards::bonusDateText(at(2026, 3, 1)));
    clock.set(at(2026, 3, 1, 10).addDays(gap));
  }
  static std::string title(DailyRewardsBonusManager& m, int tile) {
    return m.days[static_cast<std::size_t>(tile)]->title->text();
  }
  static std::string amount(DailyRewardsBonusManager& m, int tile) {
    return m.days[static_cast<std::size_t>(tile)]->rewardAmt_Txt->text();
  }

  io::VirtualClock clock{at(2026, 3, 1, 10)};
  std::vector<bool> schedules;
  int cancels = 0;
  engine::SubscriptionSet m_events;
  engine::Node* m_holder = nullptr;
};

TEST_F(DailyBonusTest, TheInstallationDayGivesNothingAndAnnouncesThreeLens) {
  clock.set(at(2026, 3, 1, 15));
  DailyRewardsBonusManager& manager = open();
  EXPECT_FALSE(manager.isBonusReady());
  EXPECT_EQ(manager.todaysDay, -1);
  EXPECT_EQ(prefs->getString(rewards::kBonusStartDate, ""), "03/02/2026 00:00:00")
      << "tomorrow, fixed once";
  EXPECT_EQ(prefs->getString(rewards::kScheduleNotificationRewards, ""), "+3 Lens");
  // True marks the reminder set on the installation day; a collection sends false instead.
  EXPECT_EQ(schedules, std::vector<bool>{true});
  run(2);
  EXPECT_FALSE(manager.bonusRewardPanel->activeSelf()) << "nothing waits, so nothing opens";
  // The start date survives the next start, and the next day gives tile 0.
  clock.set(at(2026, 3, 2, 9));
  // The clock now stands on the stored start date, 2 March, so the gap is 0. The cycle starts at
  // day 1, which makes tile 2 "Day 3".
  DailyRewardsBonusManager& tomorrow = open();
  EXPECT_EQ(tomorrow.todaysDay, 0);
  EXPECT_TRUE(tomorrow.isBonusReady());
  EXPECT_EQ(title(tomorrow, 0), "Today");
  EXPECT_EQ(title(tomorrow, 1), "Tomorrow");
  EXPECT_EQ(title(tomorrow, 2), "Day 3");
}

// The stored index picks today's tile, while the day gap sets the labels and the growth. With gap
// 7 and index 2 the cycle starts at day 7, so tile 0 reads "Day 7" and is already collected, tile
// 2 is "Today", and the amounts are 3 + 1 and 100 + 100.
TEST_F(DailyBonusTest, TilesShowTheCycleTheirStatesAndTheGrownGifts) {
  struct Case {
    int dayGap, storedIndex;
    const char* first;  // tile 0's title
    const char* third;  // tile 2's title
    const char* lens;   // tile 0's amount
    const char* coins;  // tile 3's amount
  };
  const Case cases[] = {
      {6, 0, "Today", "Day 3", "+3", "+100"},
      {7, 2, "Day 7", "Today", "+4", "+200"},
      {12, 1, "Day 13", "Tomorrow", "+5", "+300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dayGap);
    dayOf(c.dayGap);
    prefs->setInt(rewards::kDailyBonusIndex, c.storedIndex);
    DailyRewardsBonusManager& manager = open();
    EXPECT_EQ(title(manager, 0), c.first);
    EXPECT_EQ(title(manager, 2), c.third);
    EXPECT_EQ(amount(manager, 0), c.lens);
    EXPECT_EQ(amount(manager, 3), c.coins);
    for (int tile = 0; tile < 6; ++tile) {
      const auto state = manager.days[static_cast<std::size_t>(tile)]->state();
      const auto expected = tile < c.storedIndex    ? DailyRewardsThumb::State::Collected
                            : tile == c.storedIndex ? DailyRewardsThumb::State::Today
                                                    : DailyRewardsThumb::State::Later;
      EXPECT_EQ(state, expected) << tile;
      EXPECT_EQ(manager.days[static_cast<std::size_t>(tile)]->claimBtn->activeSelf(),
                tile == c.storedIndex);
    }
  }
}

TEST_F(DailyBonusTest, AWaitingGiftOpensThePanelAndACollectionPaysOnceAndSurvivesARestart) {
  // Gap 7 has loop index 1, so tile 0 pays 3 + 1 = 4 Lens, the amount expected further down.
  dayOf(7);
  prefs->setInt(rewards::kDailyBonusIndex, 0);
  DailyRewardsBonusManager& manager = open();
  ASSERT_TRUE(manager.isBonusReady());
  run(DailyRewardsBonusManager::kAutoOpenSeconds + 0.1);
  EXPECT_TRUE(manager.bonusRewardPanel->activeSelf()) << "a waiting gift opens the panel by itself";
  const int lens = data->PowerBomb;
  // Opening the panel may already have recorded something, so both lists are emptied to leave what
  // the collection itself causes.
  schedules.clear();
  content.powerUps.clear();

  // Closed early: nothing is paid and the tile stays today's.
  manager.onBonusClaim();
  ASSERT_EQ(ads.rewarded.size(), 1u);
  // `ads.rewarded` holds the callbacks of the requested advertisements; calling one plays the
  // answer, true for watched and false for closed early.
  ads.rewarded[0](false);
  EXPECT_EQ(data->PowerBomb, lens);
  EXPECT_TRUE(manager.isBonusReady());
  EXPECT_EQ(prefs->getInt(rewards::kDailyBonusIndex, -1), 0);

  // Watched: paid once, however often the answer arrives and the tile is tapped.
  manager.onBonusClaim();
  manager.onBonusClaim();
  ASSERT_EQ(ads.rewarded.size(), 2u)
      << "a second tap while the advertisement runs asks for nothing";
  ads.rewarded[1](true);
  ads.rewarded[1](true);
  manager.onBonusClaim();
  // Still two requests: the one closed early and the one watched. The tap after the payment adds
  // none.
  EXPECT_EQ(ads.rewarded.size(), 2u);
  // Lens are kept in PowerBomb. The second answer for the same advertisement must not add another
  // 4.
  EXPECT_EQ(data->PowerBomb, lens + 4);
  ASSERT_EQ(content.powerUps.size(), 1u) << "the power-ups are reported once";
  EXPECT_EQ(content.powerUps[0].bombs, std::to_string(lens + 4));
  // `cancels` was not cleared above, so 1 also shows that opening the panel cancelled no reminder.
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(schedules, std::vector<bool>{false});
  // The reminder names tile 1, whose base of 3 has grown by one in this cycle.
  EXPECT_EQ(prefs->getString(rewards::kScheduleNotificationRewards, ""), "4 Bullseye")
      << "tomorrow's gift";
  EXPECT_EQ(prefs->getInt(rewards::kDailyBonusIndex, -1), 1);
  EXPECT_EQ(manager.days[0]->state(), DailyRewardsThumb::State::Collected);
  run(DailyRewardsBonusManager::kCloseSeconds + 0.1);
  EXPECT_FALSE(manager.bonusRewardPanel->activeSelf());

  // A restart the same evening offers nothing; the next morning tile 1.
  clock.set(at(2026, 3, 8, 23, 50));
  // 23:50 is still the day of the collection. The next check is 15 minutes later but past
  // midnight, so the date counts and not 24 elapsed hours.
  EXPECT_FALSE(open().isBonusReady());
  clock.set(at(2026, 3, 9, 0, 5));
  DailyRewardsBonusManager& next = open();
  EXPECT_TRUE(next.isBonusReady());
  EXPECT_EQ(title(next, 1), "Today");
  EXPECT_EQ(next.days[0]->state(), DailyRewardsThumb::State::Collected);
}

// Gaps 0 to 5 all fall in the first cycle, so every tile pays its base gift. Lens, Bullseye and
// Compass are counted in PowerBomb, PowerRocket and PowerHint.
TEST_F(DailyBonusTest, EachTilePaysItsOwnGift) {
  struct Case {
    int tile;
    int lens, bullseye, compass, coins;
    bool reportsPowerUps;
  };
  const Case cases[] = {
      {0, 3, 0, 0, 0, true},    {1, 0, 3, 0, 0, true}, {2, 0, 0, 3, 0, true},
      {3, 0, 0, 0, 100, false},  // coins only: UpdateCoin reports them itself
      {4, 0, 3, 0, 0, true},    {5, 3, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tile);
    dayOf(c.tile);
    prefs->setInt(rewards::kDailyBonusIndex, c.tile);
    // Without a collection date the tile is open to be claimed, whatever the case before it
    // stored.
    prefs->deleteKey(rewards::kLastDailyRewardBonusCollectedDate);
    DailyRewardsBonusManager& manager = open();
    // Drops the callbacks requested by the previous panel, so index 0 below is this panel's
    // advertisement.
    ads.rewarded.clear();
    content.powerUps.clear();
    // The differences are taken from here because the totals carry over from one case to the next.
    const int before[] = {data->PowerBomb, data->PowerRocket, data->PowerHint, data->totalCoin};
    manager.onBonusClaim();
    ASSERT_EQ(ads.rewarded.size(), 1u);
    ads.rewarded[0](true);
    EXPECT_EQ(data->PowerBomb - before[0], c.lens);
    EXPECT_EQ(data->PowerRocket - before[1], c.bullseye);
    EXPECT_EQ(data->PowerHint - before[2], c.compass);
    EXPECT_EQ(data->totalCoin - before[3], c.coins);
    EXPECT_EQ(content.powerUps.size(), c.reportsPowerUps ? 1u : 0u);
  }
  // After the last tile the reminder announces tile 0 again, and the next
  // start begins a new cycle.
  EXPECT_EQ(prefs->getInt(rewards::kDailyBonusIndex, -1), 6);
  // The next day has gap 6, which still belongs to the first cycle, so the gift is 3 Lens without
  // growth.
  EXPECT_EQ(prefs->getString(rewards::kScheduleNotificationRewards, ""), "3 Lens");
  clock.set(clock.now().addDays(1));
  DailyRewardsBonusManager& manager = open();
  EXPECT_EQ(manager.bonusIndex, 0);
  EXPECT_EQ(prefs->getInt(rewards::kDailyBonusIndex, -1), 0);
  EXPECT_EQ(title(manager, 0), "Today");
}

TEST_F(DailyBonusTest, AnotherPromptDefersTheAutomaticOpening) {
  dayOf(3);
  engine::Node& holder = engine.createNode("Holder");
  // The panel is built directly because open() would run a frame before the deferral could be set.
  DailyRewardsBonusManager& manager = buildDailyBonusPanel(holder, *prefs);
  manager.isAutoOpenDeferred = [] { return true; };
  run(DailyRewardsBonusManager::kAutoOpenSeconds + 0.2);
  // The gift must still be waiting, or the closed panel would prove nothing about the deferral.
  EXPECT_TRUE(manager.isBonusReady());
  EXPECT_FALSE(manager.bonusRewardPanel->activeSelf());
}

}  // namespace
}  // namespace verbora::testing
