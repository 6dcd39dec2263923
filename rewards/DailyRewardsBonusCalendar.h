#pragma once
// The daily bonus calendar as pure rules of the clock and the stored
// settings, so the six-tile cycle is tested on any date without a screen.
//
// Day 0 is the stored start date (tomorrow at midnight on the first start,
// so the installation day is day -1 and gives nothing). Every completed
// six-day cycle since then grows each gift by one (the coin gift by 100)
// and moves the tiles' day labels on by six. One gift may be collected per
// calendar day: "collected today" compares the whole date, year included.
//
// Both dates are stored in one fixed, culture-free text (io::formatRegional
// of the day at midnight, "MM/dd/yyyy 00:00:00"), the same text the daily
// reminder reads back. Pure functions; any thread.

#include "engine/io/DateTime.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace verbora::rewards {

// Stored-settings keys of the daily bonus.
inline constexpr std::string_view kDailyBonusIndex = "DailyBonusIndex";
inline constexpr std::string_view kBonusStartDate = "BonusStartDate";
inline constexpr std::string_view kLastDailyRewardBonusCollectedDate =
    "LastDailyRewardBonusCollectedDate";
inline constexpr std::string_view kScheduleNotificationRewards = "ScheduleNotificationRewards";
// What an absent collection date reads as: long ago.
inline constexpr std::string_view kBonusNeverCollected = "12-10-1991";

inline constexpr int kBonusTiles = 6;
// The tile that pays coins; the others pay power-ups.
inline constexpr int kCoinTile = 3;

enum class BonusGift { Lens, Bullseye, Compass, Coins };

// What tile `index` (0..5) gives: Lens, Bullseye, Compass, Coins, Bullseye, Lens.
BonusGift giftOfTile(int index);
// The reminder's words for `amount` of tile `index`'s gift ("4 Lens", "200 Coins").
std::string giftText(int index, int amount);

// Where the calendar stands on a given day.
struct BonusCalendar {
  int todaysDay = 0;     // whole days from the start date to today (-1 on the installation day)
  int loopIndex = 0;     // completed six-day cycles (0 until day 7)
  int loopStartDay = 1;  // the day number on the first tile
};
BonusCalendar calendarOn(io::DateTime start, io::DateTime today);

// Tile `index`'s gift in a calendar at `loopIndex`: the base amount grown
// by one per cycle, or by 100 per cycle on the coin tile.
int tileReward(int index, int baseAmount, int loopIndex);

// The start date of a first start at `now`: tomorrow at midnight.
io::DateTime firstStartDate(io::DateTime now);

// A stored date in the fixed text (or any form io::parseRegional reads, the
// default "12-10-1991" included); nothing for text that is no date.
std::optional<io::DateTime> parseBonusDate(std::string_view stored);
// The stored text of `day` (its date at midnight).
std::string bonusDateText(io::DateTime day);

// Whether a collection stored as `lastCollected` was made on `today`'s date.
bool collectedOn(std::string_view lastCollected, io::DateTime today);

// Tomorrow's tile from the stored index: the index itself, or 0 once it is
// 5 or more (after the last tile the cycle starts again).
int nextDayBonusIndex(int storedIndex);

}  // namespace verbora::rewards
