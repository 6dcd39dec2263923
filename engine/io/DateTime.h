#pragma once
// A local calendar date and time of day, to the second.
//
// A DateTime is a plain value: a civil date (years 1 to 9999, proleptic
// Gregorian calendar) and a time of day, with no time zone, as the device's
// local clock shows it. Arithmetic counts every day as 86,400 seconds, so
// "tomorrow at the same time" stays the same wall-clock time across a
// daylight-saving change. Any thread.

#include <compare>
#include <cstdint>
#include <optional>

namespace verbora::io {

// Days of the week, numbered as the game's texts number them (Sunday first).
enum class Weekday { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
 public:
  // 1 January of year 1, 00:00:00: the earliest date, also what a failed
  // parse of a date means where the game falls back to "long ago".
  constexpr DateTime() = default;

  // The given moment, or nullopt when a part is out of range (month 1-12, a
  // day that exists in that month, hour 0-23, minute and second 0-59).
  static std::optional<DateTime> fromParts(int year, int month, int day, int hour = 0,
                                           int minute = 0, int second = 0);
  // The moment `seconds` after 1970-01-01 00:00:00 local, clamped to the
  // representable years.
  static DateTime fromEpochSeconds(std::int64_t seconds);

  static constexpr DateTime minValue() { return DateTime(); }
  static DateTime maxValue();

  int year() const;
  int month() const;  // 1-12
  int day() const;    // 1-31
  int hour() const { return static_cast<int>(secondOfDay() / 3600); }
  int minute() const { return static_cast<int>(secondOfDay() / 60 % 60); }
  int second() const { return static_cast<int>(secondOfDay() % 60); }
  Weekday dayOfWeek() const;

  // Seconds since 1970-01-01 00:00:00 on the same local calendar (negative
  // before it).
  std::int64_t epochSeconds() const { return m_seconds; }
  // Seconds since midnight.
  std::int64_t secondOfDay() const;
  // The same day at 00:00:00.
  DateTime date() const { return DateTime(m_seconds - secondOfDay()); }

  // Moved by the given amount (negative moves back), clamped to the
  // representable years.
  DateTime addDays(std::int64_t days) const { return addSeconds(days * 86400); }
  DateTime addHours(std::int64_t hours) const { return addSeconds(hours * 3600); }
  DateTime addMinutes(std::int64_t minutes) const { return addSeconds(minutes * 60); }
  DateTime addSeconds(std::int64_t seconds) const { return fromEpochSeconds(m_seconds + seconds); }

  // `to` minus `from` in seconds (negative when `to` is earlier).
  static std::int64_t secondsBetween(DateTime from, DateTime to) {
    return to.m_seconds - from.m_seconds;
  }
  // Whole calendar days from the day of `from` to the day of `to`.
  static std::int64_t daysBetween(DateTime from, DateTime to) {
    return (to.date().m_seconds - from.date().m_seconds) / 86400;
  }
  // Days in the month (28-31), or 0 for a month outside 1-12.
  static int daysInMonth(int year, int month);

  friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

 private:
  // 0001-01-01 is 719,162 days before 1970-01-01.
  static constexpr std::int64_t kMinSeconds = -719162LL * 86400;

  constexpr explicit DateTime(std::int64_t seconds) : m_seconds(seconds) {}

  std::int64_t m_seconds = kMinSeconds;
};

}  // namespace verbora::io
