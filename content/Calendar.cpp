/*
 * Turns year-month-day values into the engine's DateTime and back, so day counts and shifts are
 * computed there. Text is checked and formatted here. Parsing reports a bad date as empty, but
 * arithmetic on an invalid date silently continues from a default DateTime.
 */
#include "content/Calendar.h"

#include "engine/io/DateTime.h"

#include <cstdio>

namespace verbora::content {
// Calendar arithmetic is the engine's: one implementation of the Gregorian
// rules for the game and its content.
namespace {

io::DateTime toDateTime(CivilDate date) {
  return io::DateTime::fromParts(date.year, date.month, date.day).value_or(io::DateTime());
}

CivilDate fromDateTime(io::DateTime moment) {
  return {moment.year(), moment.month(), moment.day()};
}

}  // namespace

long daysFromCivil(CivilDate date) {
  return static_cast<long>(toDateTime(date).epochSeconds() / 86400);
}

CivilDate civilFromDays(long days) {
  // Widened before multiplying: with a 32-bit long, day 24856 times 86400 would overflow.
  return fromDateTime(io::DateTime::fromEpochSeconds(static_cast<std::int64_t>(days) * 86400));
}

CivilDate addDays(CivilDate date, long days) {
  return fromDateTime(toDateTime(date).addDays(days));
}

int daysInMonth(int year, int month) { return io::DateTime::daysInMonth(year, month); }

std::optional<CivilDate> parseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // Checking each digit position first means std::stoi below cannot throw.
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  std::string s(text);
  CivilDate date{std::stoi(s.substr(0, 4)), std::stoi(s.substr(5, 2)), std::stoi(s.substr(8, 2))};
  // The month range is tested before daysInMonth is called, so that call gets only 1 to 12.
  if (date.year < 1900 || date.year > 9000 || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > daysInMonth(date.year, date.month)) {
    return std::nullopt;
  }
  return date;
}

std::string isoDate(CivilDate date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::string eventDate(CivilDate date) {
  char text[16];
  // Day first, zero-padded: 5 March 2024 gives "05032024", so these strings do not sort by date.
  std::snprintf(text, sizeof text, "%02d%02d%04d", date.day, date.month, date.year);
  return text;
}

io::DateTime atTime(CivilDate date, int hour, int minute) {
  // Parts that form no valid moment yield minValue, not an error.
  return io::DateTime::fromParts(date.year, date.month, date.day, hour, minute)
      .value_or(io::DateTime::minValue());
}

}  // namespace verbora::content
