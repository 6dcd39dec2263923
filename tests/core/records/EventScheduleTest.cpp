/*
 * Checks how an event's date and time text is placed before, during or after a given moment. Two
 * helpers build the event and the moment, and a table lists the phase expected for each pair,
 * mostly where comparing day or month numbers alone would go wrong. A second test covers the date
 * reader, whose answer to bad text is the earliest date.
 */
#include "core/records/EventSchedule.h"

#include <gtest/gtest.h>

namespace verbora {
namespace {

GameEvents makeEvent(std::string startDate, std::string endDate, std::string startTime,
                     std::string endTime) {
  GameEvents event;
  event.start_date = std::move(startDate);
  event.end_date = std::move(endDate);
  event.start_time = std::move(startTime);
  event.end_time = std::move(endTime);
  return event;
}

// Dereferences the result without a check, so callers must pass a date and time that exist.
io::DateTime at(int year, int month, int day, int hour, int minute) {
  return *io::DateTime::fromParts(year, month, day, hour, minute);
}

struct ScheduleCase {
  const char* name;
  GameEvents event;
  io::DateTime now;
  EventPhase expected;
};

TEST(EventSchedule, ClassifiesAgainstWholeDateTimes) {
  // Runs from 10 to 20 May, so it spans eleven days in spite of the variable's name.
  const GameEvents sameDay = makeEvent("10052025", "20052025", "0930", "1830");
  const GameEvents acrossMonths = makeEvent("28032025", "03042025", "0000", "2359");
  const GameEvents acrossYears = makeEvent("28122025", "05012026", "1000", "1000");
  const GameEvents longRange = makeEvent("01012025", "30062025", "0000", "0000");
  // The start counts to the minute: 9:29 is too early and 9:30 is running. The end counts by the
  // hour: with an end time of 1830 the event still runs at 17:59 but is over at 18:00. On 2
  // January 2026 both day and month are lower than in the start date of 28 December, so the year
  // has to take part.
  const ScheduleCase cases[] = {
      {"start day before start time", sameDay, at(2025, 5, 10, 9, 29), EventPhase::UpComing},
      {"start day at start time", sameDay, at(2025, 5, 10, 9, 30), EventPhase::Running},
      {"start day later", sameDay, at(2025, 5, 10, 10, 15), EventPhase::Running},
      {"middle day, early hour", sameDay, at(2025, 5, 15, 0, 5), EventPhase::Running},
      {"end day before end hour", sameDay, at(2025, 5, 20, 17, 59), EventPhase::Running},
      {"end day at the end hour", sameDay, at(2025, 5, 20, 18, 0), EventPhase::Ended},
      {"end day after end time", sameDay, at(2025, 5, 20, 18, 45), EventPhase::Ended},
      {"day after end", sameDay, at(2025, 5, 21, 8, 0), EventPhase::Ended},
      {"earlier month", sameDay, at(2025, 4, 15, 12, 0), EventPhase::UpComing},
      {"same day number, other month", sameDay, at(2025, 6, 10, 12, 0), EventPhase::Ended},
      {"29 March of a March-April event", acrossMonths, at(2025, 3, 29, 12, 0),
       EventPhase::Running},
      {"2 April of a March-April event", acrossMonths, at(2025, 4, 2, 12, 0), EventPhase::Running},
      {"27 March of a March-April event", acrossMonths, at(2025, 3, 27, 12, 0),
       EventPhase::UpComing},
      {"across new year, in December", acrossYears, at(2025, 12, 31, 12, 0), EventPhase::Running},
      {"across new year, in January", acrossYears, at(2026, 1, 2, 12, 0), EventPhase::Running},
      {"across new year, a year later", acrossYears, at(2027, 1, 2, 12, 0), EventPhase::Ended},
      {"six-month event, in April", longRange, at(2025, 4, 15, 12, 0), EventPhase::Running},
      {"last year's dates this year", sameDay, at(2026, 5, 15, 12, 0), EventPhase::Ended},
      {"broken end date reads as over", makeEvent("10052025", "99999999", "0000", "0000"),
       at(2025, 5, 15, 12, 0), EventPhase::Ended},
  };
  for (const ScheduleCase& c : cases) {
    EXPECT_EQ(classifyEvent(c.event, c.now), c.expected) << c.name;
  }
}

TEST(EventSchedule, ReadsEightDigitDatesOrFallsBackToTheEarliestDate) {
  // The digits are day, month and year, and the result is midnight of that day.
  EXPECT_EQ(getGenerateDate("28032025"), at(2025, 3, 28, 0, 0));
  EXPECT_EQ(getGenerateDate("29022024"), at(2024, 2, 29, 0, 0));
  const io::DateTime earliest = io::DateTime::minValue();
  // "28-03-25" and "ab032025" both have eight characters, so checking the length alone would not
  // reject them.
  for (const char* bad :
       {"29022025", "31042025", "00012025", "01132025", "2803202", "28-03-25", "", "ab032025"}) {
    EXPECT_EQ(getGenerateDate(bad), earliest) << bad;
  }
}

}  // namespace
}  // namespace verbora
