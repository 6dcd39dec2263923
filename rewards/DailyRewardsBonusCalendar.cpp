/*
 * Works out which cycle the calendar is in, what each tile gives there, and how its dates are
 * written and read back. The cycle number from calendarOn is what tileReward grows a gift by.
 * Nothing is kept between calls.
 */
#include "rewards/DailyRewardsBonusCalendar.h"

#include "engine/io/DateFormat.h"

namespace verbora::rewards {

BonusGift giftOfTile(int index) {
  switch (index) {
    case 1:
    case 4:
      return BonusGift::Bullseye;
    case 2:
      return BonusGift::Compass;
    case kCoinTile:
      return BonusGift::Coins;
    default:
      return BonusGift::Lens;
  }
}

std::string giftText(int index, int amount) {
  // The order must match BonusGift, whose value is the index here: tile 3 with amount 200 gives
  // "200 Coins".
  const char* names[] = {"Lens", "Bullseye", "Compass", "Coins"};
  return std::to_string(amount) + " " + names[static_cast<int>(giftOfTile(index))];
}

BonusCalendar calendarOn(io::DateTime start, io::DateTime today) {
  BonusCalendar calendar;
  calendar.todaysDay = static_cast<int>(io::DateTime::daysBetween(start, today));
  if (calendar.todaysDay >= 7) {
    // Day 13 gives 13 / 6 = 2 cycles and a first tile labelled 2 * 6 + 1 = 13.
    calendar.loopIndex = calendar.todaysDay / kBonusTiles;
    calendar.loopStartDay = calendar.loopIndex * kBonusTiles + 1;
  }
  return calendar;
}

int tileReward(int index, int baseAmount, int loopIndex) {
  // At loopIndex 2 the coin tile grows from 100 to 300, another tile from 3 to 5.
  return baseAmount + (index == kCoinTile ? loopIndex * 100 : loopIndex);
}

io::DateTime firstStartDate(io::DateTime now) { return now.date().addDays(1); }

std::optional<io::DateTime> parseBonusDate(std::string_view stored) {
  return io::parseRegional(stored);
}

std::string bonusDateText(io::DateTime day) { return io::formatRegional(day.date()); }

bool collectedOn(std::string_view lastCollected, io::DateTime today) {
  const auto collected = parseBonusDate(lastCollected);
  // Text that cannot be read as a date counts as not collected.
  return collected && collected->date() == today.date();
}

int nextDayBonusIndex(int storedIndex) {
  return storedIndex >= 5 || storedIndex < 0 ? 0 : storedIndex;
}

}  // namespace verbora::rewards
