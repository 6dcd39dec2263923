#pragma once
// The daily bonus reminder's rules as pure functions of the clock and the
// stored settings, so they are tested on a virtual clock without a desktop.
//
// The reminder is due at 11:00:00 local time: today, or tomorrow when it is
// already past 11:00 today, on the install day, or when today's bonus has
// been collected. "Collected today" compares the whole date, year included
// (a collection on 5 March 2025 says nothing about 5 March 2026), and the
// collection date is stored as one fixed text whatever the desktop's
// regional settings: io::formatRegional of the day at midnight. Any thread.

#include "engine/io/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace verbora::notifications {

// Stored-settings keys written by the daily bonus and read here.
inline constexpr std::string_view kScheduleNotificationRewards = "ScheduleNotificationRewards";
inline constexpr std::string_view kLastDailyRewardBonusCollectedDate =
    "LastDailyRewardBonusCollectedDate";
inline constexpr std::string_view kDailyBonusIndex = "DailyBonusIndex";
// What an absent collection date reads as: long ago.
inline constexpr std::string_view kNeverCollected = "12-10-1991";

inline constexpr int kReminderHour = 11;

// When the reminder asked for at `now` fires.
io::DateTime nextNotificationTime(io::DateTime now, bool isInstallDay,
                                  std::optional<io::DateTime> lastCollected);

// A stored collection date (any form io::parseRegional reads, including the
// default "12-10-1991"); nothing for text that is not a date.
std::optional<io::DateTime> parseCollectedDate(std::string_view stored);
// The text the daily bonus stores for a collection on `day`.
std::string collectedDateText(io::DateTime day);

// The reminder's picture for tomorrow's bonus tile: the file name in the
// data folder and the index into the scene's four picture addresses.
struct ReminderPicture {
  std::string_view fileName;
  int addressIndex;
};
ReminderPicture reminderPicture(int nextDayBonusIndex);

// Tomorrow's tile from the stored "DailyBonusIndex": the index itself, or 0
// once it is 5 or more.
int nextDayBonusIndex(int storedDailyBonusIndex);

}  // namespace verbora::notifications
