/*
 * Checks the reminder's date and picture rules as plain functions, with no engine, store or clock:
 * every case passes in its own current time. Fire times come from nextNotificationTime, given that
 * time, the install day flag and the last collection date. Collection dates make the round trip
 * through collectedDateText and parseCollectedDate. A picture is found in two steps, the stored
 * bonus index going through nextDayBonusIndex and its result through reminderPicture.
 */
#include "services/LocalNotificationSchedule.h"

#include "engine/io/DateFormat.h"

#include <gtest/gtest.h>

namespace verbora::notifications {
namespace {

io::DateTime at(int year, int month, int day, int hour, int minute = 0, int second = 0) {
  return *io::DateTime::fromParts(year, month, day, hour, minute, second);
}

TEST(LocalNotificationSchedule, FireTimeFollowsTheClockTheInstallDayAndTodaysCollection) {
  const io::DateTime today11 = at(2026, 3, 5, 11);
  const io::DateTime tomorrow11 = at(2026, 3, 6, 11);
  const std::optional<io::DateTime> collectedToday = at(2026, 3, 5, 0);
  const std::optional<io::DateTime> collectedYesterday = at(2026, 3, 4, 0);
  const std::optional<io::DateTime> collectedAYearAgoToday = at(2025, 3, 5, 0);
  // An absent date is a real one from 1991, not an empty optional; the unreadable date has its own
  // case below.
  const std::optional<io::DateTime> never = parseCollectedDate(kNeverCollected);
  struct Case {
    const char* name;
    io::DateTime now;
    bool installDay;
    std::optional<io::DateTime> collected;
    io::DateTime expected;
  };
  // The install day always gives tomorrow. Otherwise it is today at 11:00 if now is no later than
  // 11:00:00 and nothing was collected today, else tomorrow: 31 March 23:59:59 gives 1 April
  // 11:00.
  const Case cases[] = {
      {"10:59, collected today", at(2026, 3, 5, 10, 59), false, collectedToday, tomorrow11},
      {"10:59, not collected today", at(2026, 3, 5, 10, 59), false, collectedYesterday, today11},
      {"10:59, never collected", at(2026, 3, 5, 10, 59), false, never, today11},
      {"exactly 11:00:00, not collected: due at once", at(2026, 3, 5, 11), false,
       collectedYesterday, today11},
      {"exactly 11:00:00, collected today", at(2026, 3, 5, 11), false, collectedToday, tomorrow11},
      {"11:00:01, not collected", at(2026, 3, 5, 11, 0, 1), false, collectedYesterday, tomorrow11},
      {"install day, early", at(2026, 3, 5, 8), true, never, tomorrow11},
      {"install day, exactly 11:00", at(2026, 3, 5, 11), true, never, tomorrow11},
      {"the same day a year earlier is not today", at(2026, 3, 5, 10, 59), false,
       collectedAYearAgoToday, today11},
      {"no readable date", at(2026, 3, 5, 9), false, std::nullopt, today11},
      {"late evening, month end", at(2026, 3, 31, 23, 59, 59), false, collectedYesterday,
       at(2026, 4, 1, 11)},
  };
  for (const Case& c : cases) {
    // Compared as text, so a failure prints readable dates.
    EXPECT_EQ(io::formatRegional(nextNotificationTime(c.now, c.installDay, c.collected)),
              io::formatRegional(c.expected))
        << c.name;
  }
}

TEST(LocalNotificationSchedule, TheCollectionDateIsOneFixedFullDateText) {
  const io::DateTime day = at(2026, 3, 5, 0);
  // The time of day is dropped, 17:45 becoming 00:00:00, so any hour of one day gives the same
  // text.
  EXPECT_EQ(collectedDateText(at(2026, 3, 5, 17, 45)), "03/05/2026 00:00:00");
  EXPECT_EQ(parseCollectedDate(collectedDateText(day)), day);
  // The default of an absent date reads as a date long ago.
  EXPECT_EQ(parseCollectedDate(kNeverCollected), at(1991, 12, 10, 0));
  EXPECT_FALSE(parseCollectedDate("yesterday"));
}

TEST(LocalNotificationSchedule, PictureFollowsTomorrowsTile) {
  struct Case {
    int storedIndex;
    std::string_view file;
    int address;
  };
  // Files repeat across indexes, and each file keeps one address slot. Stored 5 wraps to 0 and
  // gives lens.jpg in slot 1; 6, past the wrap, must give the same.
  const Case cases[] = {{0, "lens.jpg", 1},  {1, "bullseye.jpg", 0}, {2, "compass.jpg", 3},
                        {3, "coins.jpg", 2}, {4, "bullseye.jpg", 0}, {5, "lens.jpg", 1},
                        {6, "lens.jpg", 1}};
  for (const Case& c : cases) {
    ReminderPicture picture = reminderPicture(nextDayBonusIndex(c.storedIndex));
    EXPECT_EQ(picture.fileName, c.file) << c.storedIndex;
    EXPECT_EQ(picture.addressIndex, c.address) << c.storedIndex;
  }
  EXPECT_EQ(nextDayBonusIndex(5), 0);  // 5 included, though the bonus resets only above 5
}

}  // namespace
}  // namespace verbora::notifications
