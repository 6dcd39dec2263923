/*
 * Converts between the single signed count of seconds since 1970-01-01 that a DateTime holds and
 * its civil date and time of day. fromParts checks the parts before combining them, while
 * fromEpochSeconds clamps. The date getters split the count again on each call through
 * floorDivide, so moments before 1970 need no separate path.
 */
#include "engine/io/DateTime.h"

#include <algorithm>
#include <chrono>

namespace verbora::io {
namespace {

using namespace std::chrono;

// Rounds towards negative infinity, where plain division rounds towards zero. Second -1 gives day
// -1, not 0, so it reads as 1969-12-31 and secondOfDay() yields 86399, or 23:59:59.
constexpr std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
  std::int64_t quotient = value / divisor;
  return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

year_month_day civilDay(std::int64_t seconds) {
  return year_month_day(sys_days(days(floorDivide(seconds, 86400))));
}

constexpr std::int64_t daysSinceEpoch(int y, int m, int d) {
  return sys_days(year(y) / month(static_cast<unsigned>(m)) / day(static_cast<unsigned>(d)))
      .time_since_epoch()
      .count();
}

constexpr std::int64_t kMaxSeconds = daysSinceEpoch(9999, 12, 31) * 86400 + 86399;

}  // namespace

std::optional<DateTime> DateTime::fromParts(int y, int m, int d, int h, int minute, int s) {
  // The day is checked against its own month: 29 February 2023 fails because daysInMonth gives 28.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return std::nullopt;
  if (h < 0 || h > 23 || minute < 0 || minute > 59 || s < 0 || s > 59) return std::nullopt;
  return DateTime(daysSinceEpoch(y, m, d) * 86400 + h * 3600 + minute * 60 + s);
}

DateTime DateTime::fromEpochSeconds(std::int64_t seconds) {
  return DateTime(std::clamp(seconds, kMinSeconds, kMaxSeconds));
}

DateTime DateTime::maxValue() { return DateTime(kMaxSeconds); }

int DateTime::year() const { return static_cast<int>(civilDay(m_seconds).year()); }

int DateTime::month() const {
  return static_cast<int>(static_cast<unsigned>(civilDay(m_seconds).month()));
}

int DateTime::day() const {
  return static_cast<int>(static_cast<unsigned>(civilDay(m_seconds).day()));
}

std::int64_t DateTime::secondOfDay() const {
  return m_seconds - floorDivide(m_seconds, 86400) * 86400;
}

Weekday DateTime::dayOfWeek() const {
  // c_encoding() counts from Sunday as 0, so the cast relies on the order of Weekday's
  // enumerators.
  return static_cast<Weekday>(weekday(sys_days(days(floorDivide(m_seconds, 86400)))).c_encoding());
}

int DateTime::daysInMonth(int y, int m) {
  if (m < 1 || m > 12) return 0;
  return static_cast<int>(static_cast<unsigned>(
      year_month_day_last(std::chrono::year(y),
                          month_day_last(std::chrono::month(static_cast<unsigned>(m))))
          .day()));
}

}  // namespace verbora::io
