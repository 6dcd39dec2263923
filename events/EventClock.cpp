/*
 * Splits the time between two moments into countdown fields, counts them down second by second and
 * formats them. After countdownTo, tickDown works on the fields alone and never reads a clock.
 */
#include "events/EventClock.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace verbora::events {

namespace {

std::string twoDigits(int value) {
  char text[16];
  // Negative values print as 00, while values above 99 take more than two digits.
  std::snprintf(text, sizeof text, "%02d", std::max(0, value));
  return text;
}

}  // namespace

Countdown countdownTo(io::DateTime now, io::DateTime target, bool showDays) {
  const std::int64_t remaining =
      std::max<std::int64_t>(0, io::DateTime::secondsBetween(now, target));
  Countdown countdown;
  countdown.showDays = showDays;
  std::int64_t hours = remaining / 3600;
  countdown.minute = static_cast<int>(remaining / 60 % 60);
  countdown.second = static_cast<int>(remaining % 60);
  // Exactly 24 hours still reads as 24h: days are split off only above it.
  if (showDays && hours > 24) {
    // For example, 90061 seconds are 25 hours, which become 1 day and 1 hour, with 1 minute and 1
    // second.
    countdown.day = static_cast<int>(hours / 24);
    hours %= 24;
  }
  countdown.hour = static_cast<int>(hours);
  return countdown;
}

bool isOver(const Countdown& c) {
  return c.day <= 0 && c.hour <= 0 && c.minute <= 0 && c.second <= 0;
}

void tickDown(Countdown& c) {
  if (isOver(c)) return;
  if (c.second > 0) {
    --c.second;
    return;
  }
  // Borrows from the next larger unit: 1h 0m 0s becomes 0h 59m 59s. The isOver check above ensures
  // there is something to borrow from.
  c.second = 59;
  if (c.minute > 0) {
    --c.minute;
    return;
  }
  c.minute = 59;
  if (c.hour > 0) {
    --c.hour;
    return;
  }
  c.hour = 23;
  --c.day;
}

std::string countdownText(const Countdown& c) {
  std::string text;
  if (c.showDays) text += twoDigits(c.day) + ":";
  text += twoDigits(c.hour) + "h:" + twoDigits(c.minute) + "m:" + twoDigits(c.second) + "s";
  return text;
}

std::string clockText(int minutes, int seconds) {
  return twoDigits(minutes) + ":" + twoDigits(seconds);
}

}  // namespace verbora::events
