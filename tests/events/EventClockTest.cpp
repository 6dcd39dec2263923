#include "events/EventClock.h"

#include "engine/io/DateFormat.h"
#include "engine/io/Prefs.h"
#include "events/ChallengeRotation.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace verbora::testing {
namespace {

io::DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *io::DateTime::fromParts(y, mo, d, h, mi, s);
}

TEST(EventClockTest, CountdownTextsAndTicks) {
  struct Case {
    io::DateTime now, target;
    bool showDays;
    const char* text;
    const char* afterTick;
  };
  const Case cases[] = {
      // The daily card counts to the next midnight.
      {at(2026, 3, 4, 23, 59, 30), at(2026, 3, 5), false, "00h:00m:30s", "00h:00m:29s"},
      {at(2026, 3, 4, 10), at(2026, 3, 5), false, "14h:00m:00s", "13h:59m:59s"},
      // An event ending at noon on the first of next month, seen at noon on the last day.
      {at(2026, 3, 31, 12), at(2026, 4, 1, 12), false, "24h:00m:00s", "23h:59m:59s"},
      {at(2026, 3, 31, 12), at(2026, 4, 1, 12), true, "00:24h:00m:00s", "00:23h:59m:59s"},
      {at(2026, 3, 31, 11), at(2026, 4, 1, 12), true, "01:01h:00m:00s", "01:00h:59m:59s"},
      // Whole days left and no hours: the tick borrows a day instead of ending.
      {at(2026, 3, 30, 12), at(2026, 4, 1, 12), true, "02:00h:00m:00s", "01:23h:59m:59s"},
      // A target in the past is simply over.
      {at(2026, 3, 5), at(2026, 3, 4), true, "00:00h:00m:00s", "00:00h:00m:00s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    events::Countdown countdown = events::countdownTo(c.now, c.target, c.showDays);
    EXPECT_EQ(events::countdownText(countdown), c.text);
    events::tickDown(countdown);
    EXPECT_EQ(events::countdownText(countdown), c.afterTick);
  }
}

TEST(EventClockTest, TheLastSecondEndsTheCountdown) {
  events::Countdown countdown =
      events::countdownTo(at(2026, 1, 1, 23, 59, 58), at(2026, 1, 2), true);
  EXPECT_FALSE(events::isOver(countdown));
  events::tickDown(countdown);
  EXPECT_FALSE(events::isOver(countdown));
  events::tickDown(countdown);
  EXPECT_TRUE(events::isOver(countdown));
  EXPECT_EQ(events::clockText(5, 0), "05:00");
  EXPECT_EQ(events::clockText(4, 9), "04:09");
}

class ChallengeRotationTest : public ::testing::Test {
 protected:
  ~ChallengeRotationTest() override { std::filesystem::remove(m_path); }
  std::filesystem::path m_path = std::filesystem::path(::testing::TempDir()) /
                                 ("verbora-rotation-" + std::to_string(::getpid()) + ".sqlite");
  io::Prefs prefs{m_path};
  io::DateTime today = at(2026, 6, 10, 15, 30);
  std::string storedStart() { return prefs.getString(events::kDailyChallengeStartedAt, ""); }
};

TEST_F(ChallengeRotationTest, TodaysIndexFollowsTheStoredStart) {
  struct Case {
    const char* stored;  // nullptr: nothing stored
    int count;
    int index;
    bool restarted;  // today became the new start
  };
  const Case cases[] = {
      {nullptr, 5, 0, true},
      {"06/07/2026 00:00:00", 5, 3, false},
      {"06/03/2026 00:00:00", 5, 0,
       true},  // seven days ago, five challenges: the cycle starts again
      {"06/06/2026 00:00:00", 5, 4, false},
      {"06/12/2026 00:00:00", 5, 0, true},  // the clock was moved back: no negative index
      {"not a date", 5, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    prefs.deleteAll();
    if (c.stored) prefs.setString(events::kDailyChallengeStartedAt, c.stored);
    EXPECT_EQ(events::todaysChallengeIndex(prefs, today, c.count), c.index);
    const std::string expected = c.restarted ? "06/10/2026 00:00:00" : (c.stored ? c.stored : "");
    EXPECT_EQ(storedStart(), expected);
  }
}

TEST_F(ChallengeRotationTest, AWinCountsOnlyOnItsOwnDayOfItsOwnYear) {
  EXPECT_FALSE(events::isChallengeWonOn(prefs, today));
  events::recordChallengeWin(prefs, today);
  EXPECT_TRUE(events::isChallengeWonOn(prefs, at(2026, 6, 10, 23, 59, 59)));
  EXPECT_FALSE(events::isChallengeWonOn(prefs, at(2026, 6, 11)));
  EXPECT_FALSE(events::isChallengeWonOn(prefs, at(2027, 6, 10, 12)));
}

}  // namespace
}  // namespace verbora::testing
