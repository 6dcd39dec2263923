#pragma once
// Dates for event schedules: civil-date arithmetic, the DDMMYYYY text of the
// content document, and the game's own rule for whether an event is running,
// upcoming or over on a given day, so that the generator can check that the
// schedules it writes read as intended on the generation date.
//
// Pure functions; any thread.

#include "core/records/ContentRecords.h"
#include "engine/io/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace verbora::content {

struct CivilDate {
  int year = 1970;
  int month = 1;
  int day = 1;
  bool operator==(const CivilDate&) const = default;
};

// Days since 1970-01-01 (negative before).
long daysFromCivil(CivilDate date);
CivilDate civilFromDays(long days);
CivilDate addDays(CivilDate date, long days);

// Parses "YYYY-MM-DD" (a real date); empty otherwise.
std::optional<CivilDate> parseIsoDate(std::string_view text);
std::string isoDate(CivilDate date);

// "DDMMYYYY" as the content document writes dates.
std::string eventDate(CivilDate date);

// The last day of the date's month.
int daysInMonth(int year, int month);

// The moment `date` at hour:minute, as the game's clock reads it.
io::DateTime atTime(CivilDate date, int hour, int minute);

}  // namespace verbora::content
