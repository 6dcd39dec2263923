/*
 * Covers calendar arithmetic, formatting and parsing of dates, and a clock that tests can set by
 * hand. Expected moments are built from their parts by one helper and compared as values. Parsers
 * answer with an empty optional instead of a guess, so the tables mix readable texts with ones
 * that must be refused. The round-trip tests then feed the formatter's output back to the parser.
 * The clock test replaces the process-wide instance and has to put it back before it ends.
 */
#include "engine/io/DateTime.h"

#include "engine/io/Clock.h"
#include "engine/io/DateFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace verbora::io {
namespace {

DateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  auto moment = DateTime::fromParts(year, month, day, hour, minute, second);
  EXPECT_TRUE(moment.has_value());
  // Impossible parts are recorded as a failure, and the default moment lets the test go on instead
  // of reading an empty optional.
  return moment.value_or(DateTime());
}

TEST(DateTime, PartsArithmeticAndCalendar) {
  DateTime moment = at(2024, 2, 28, 23, 59, 30);
  EXPECT_EQ(moment.addSeconds(40), at(2024, 2, 29, 0, 0, 10));  // leap day
  EXPECT_EQ(moment.addDays(2), at(2024, 3, 1, 23, 59, 30));
  EXPECT_EQ(at(2023, 12, 31, 22).addHours(3), at(2024, 1, 1, 1));
  EXPECT_EQ(at(2024, 1, 1).addMinutes(-1), at(2023, 12, 31, 23, 59));
  // From 10:00 to 09:30 the next day is half an hour short of a full day: 23 * 3600 + 1800 = 84600
  // seconds.
  EXPECT_EQ(DateTime::secondsBetween(at(2024, 1, 1, 10), at(2024, 1, 2, 9, 30)), 23 * 3600 + 1800);
  // Counts calendar days, not spans of 24 hours: only 5 days and 2 hours pass, but the date moves
  // on by 6.
  EXPECT_EQ(DateTime::daysBetween(at(2024, 3, 28, 23), at(2024, 4, 3, 1)), 6);
  EXPECT_EQ(at(2024, 5, 17, 13, 4, 5).date(), at(2024, 5, 17));
  EXPECT_EQ(at(2024, 5, 17).dayOfWeek(), Weekday::Friday);
  EXPECT_EQ(at(1, 1, 1).dayOfWeek(), Weekday::Monday);
  EXPECT_EQ(DateTime::daysInMonth(2024, 2), 29);
  // A century year is a leap year only when 400 divides it, so 2100 has 28 days in February.
  EXPECT_EQ(DateTime::daysInMonth(2100, 2), 28);
  EXPECT_EQ(DateTime::daysInMonth(2023, 4), 30);
  // An impossible month gives 0 instead of an error.
  EXPECT_EQ(DateTime::daysInMonth(2023, 13), 0);
  EXPECT_EQ(DateTime(), at(1, 1, 1));
  EXPECT_EQ(DateTime().addDays(-5), DateTime::minValue());  // clamped, not wrapped
  EXPECT_EQ(at(1970, 1, 1, 0, 0, 1).epochSeconds(), 1);
  EXPECT_FALSE(DateTime::fromParts(2023, 2, 29));
  EXPECT_FALSE(DateTime::fromParts(2024, 1, 1, 24));
  EXPECT_FALSE(DateTime::fromParts(0, 1, 1));
}

TEST(DateFormat, FormatsThePatternsTheGameStores) {
  // Every part but the year has one digit, and all of them differ, so a missing zero or a swapped
  // field shows up in the text.
  DateTime moment = at(2024, 3, 5, 7, 8, 9);
  struct Case {
    const char* pattern;
    const char* text;
  };
  // Case tells month from minute: MM is the month even between colons, as in "dd:MM:yy". Doubling
  // a letter pads to two digits, three letters give a short name, and quoted text is copied as it
  // stands.
  const Case cases[] = {
      {"dd-MM-yyyy", "05-03-2024"},
      {"HH:mm:ss", "07:08:09"},
      {"dd:MM:yy", "05:03:24"},
      {"yyyy", "2024"},
      {"MM", "03"},
      {"dd", "05"},
      {"HH", "07"},
      {"mm", "08"},
      {"ss", "09"},
      {"yy", "24"},
      {"d/M/yyyy", "5/3/2024"},
      {"h:mm tt", "7:08 AM"},
      {"ddd, dd MMM", "Tue, 05 Mar"},
      {"'day' d", "day 5"},
      {"MM/dd/yyyy HH:mm:ss", "03/05/2024 07:08:09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(formatDate(moment, c.pattern), c.text);
  }
  // The 12-hour clock has no hour 0, so half past midnight is written 12:30 AM and half past noon
  // 12:30 PM.
  EXPECT_EQ(formatDate(at(2024, 1, 1, 0, 30), "hh:mm tt"), "12:30 AM");
  EXPECT_EQ(formatDate(at(2024, 1, 1, 12, 30), "hh:mm tt"), "12:30 PM");
  EXPECT_EQ(formatRegional(at(2024, 12, 31, 23, 59, 59)), "12/31/2024 23:59:59");
}

TEST(DateFormat, ParsesExactlyAndReportsFailure) {
  // Fills in what a pattern leaves out. Its hour of 10 makes it visible when a time is wrongly
  // taken over from it.
  const DateTime base = at(2024, 6, 15, 10, 0, 0);
  struct Case {
    const char* text;
    const char* pattern;
    std::optional<DateTime> expected;
  };
  // A pattern with only a time takes its day from base, and "d/M" takes the year. A pattern with a
  // date but no time gives midnight, and "yyyy" alone gives 1 January. Two-digit years are split
  // between centuries: 24 becomes 2024 and 75 becomes 1975.
  const Case cases[] = {
      {"05-03-2024", "dd-MM-yyyy", at(2024, 3, 5)},
      {"29-02-2024", "dd-MM-yyyy", at(2024, 2, 29)},
      {"29-02-2023", "dd-MM-yyyy", std::nullopt},  // no such day
      {"5-03-2024", "dd-MM-yyyy", std::nullopt},   // two digits required
      {"05-03-24", "dd-MM-yyyy", std::nullopt},
      {"05-03-2024 ", "dd-MM-yyyy", std::nullopt},  // trailing text
      {"", "dd-MM-yyyy", std::nullopt},
      {"13-13-2024", "dd-MM-yyyy", std::nullopt},
      {"07:08:09", "HH:mm:ss", at(2024, 6, 15, 7, 8, 9)},  // a time of the base day
      {"24:00:00", "HH:mm:ss", std::nullopt},
      {"23:60:00", "HH:mm:ss", std::nullopt},
      {"7:8:9", "H:m:s", at(2024, 6, 15, 7, 8, 9)},
      {"05:03:24", "dd:MM:yy", at(2024, 3, 5)},
      {"05:03:75", "dd:MM:yy", at(1975, 3, 5)},
      {"1991", "yyyy", at(1991, 1, 1)},
      {"12:30 PM", "hh:mm tt", at(2024, 6, 15, 12, 30)},
      {"12:30 am", "hh:mm tt", at(2024, 6, 15, 0, 30)},
      {"13:30 PM", "hh:mm tt", std::nullopt},
      {"05 Mar 2024", "dd MMM yyyy", at(2024, 3, 5)},
      {"day 5/3", "'day' d/M", at(2024, 3, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " as " + c.pattern);
    EXPECT_EQ(parseDate(c.text, c.pattern, base), c.expected);
  }
}

TEST(DateFormat, EveryPatternRoundTrips) {
  // Chosen for the edges: midnight and noon test the 12-hour pattern, while 1999 and 2049 must
  // survive being cut to two digits.
  const DateTime moments[] = {at(2024, 3, 5, 7, 8, 9), at(1999, 12, 31, 23, 59, 59), at(2049, 1, 1),
                              at(2024, 2, 29, 12, 0, 0)};
  for (const char* pattern : {"dd-MM-yyyy HH:mm:ss", "MM/dd/yyyy HH:mm:ss", "yyyy-MM-dd'T'HH:mm:ss",
                              "d/M/yyyy h:mm:ss tt", "dd:MM:yy HH:mm:ss"}) {
    for (DateTime moment : moments) {
      SCOPED_TRACE(std::string(pattern) + " " + formatDate(moment, pattern));
      // No base is passed, which is fine here because each pattern holds the full date and the
      // time down to the second.
      EXPECT_EQ(parseDate(formatDate(moment, pattern), pattern), moment);
    }
  }
}

TEST(DateFormat, GeneralParserReadsStoredTexts) {
  struct Case {
    const char* text;
    std::optional<DateTime> expected;
  };
  // With slashes or dashes the month comes first unless the text starts with a four-digit year, so
  // "12-10-1991" is 10 December. Surrounding spaces are ignored and seconds may be left out.
  const Case cases[] = {
      {"03/05/2024 07:08:09", at(2024, 3, 5, 7, 8, 9)},
      {"  3/5/2024  ", at(2024, 3, 5)},
      {"12-10-1991", at(1991, 12, 10)},  // the game's "long ago" default
      {"3/5/2024 7:08:09 PM", at(2024, 3, 5, 19, 8, 9)},
      {"3/5/2024 7:08", at(2024, 3, 5, 7, 8)},
      {"2024-03-05", at(2024, 3, 5)},
      {"2024-03-05T07:08:09", at(2024, 3, 5, 7, 8, 9)},
      {"2024-03-05 07:08:09", at(2024, 3, 5, 7, 8, 9)},
      {"13/01/2024", std::nullopt},  // month first: no 13th month
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseRegional(c.text), c.expected);
  }
  DateTime midnight = at(2025, 1, 31);
  EXPECT_EQ(parseRegional(formatRegional(midnight)), midnight);
}

TEST(Clock, VirtualClockIsInstalledSetAndAdvanced) {
  VirtualClock clock(at(2024, 3, 28, 9, 29, 59));
  // The instance is a pointer to a local object, so it must be reset before this test returns.
  Clock::setInstance(&clock);
  EXPECT_EQ(Clock::instance().now(), at(2024, 3, 28, 9, 29, 59));
  // Each step is a sixtieth of a second, so the clock has to carry fractions from call to call;
  // dropping them would leave it at 09:29:59. Sixty such steps must count as one whole second
  // despite floating-point rounding.
  for (int frame = 0; frame < 60; ++frame) clock.advance(1.0 / 60.0);
  EXPECT_EQ(Clock::instance().now(), at(2024, 3, 28, 9, 30, 0));
  clock.advance(86400.0 * 5);
  EXPECT_EQ(Clock::instance().now(), at(2024, 4, 2, 9, 30, 0));
  clock.set(at(2024, 12, 31, 23, 59, 59));
  clock.advance(1);
  EXPECT_EQ(clock.now(), at(2025, 1, 1));
  EXPECT_EQ(clock.unixSeconds(), at(2025, 1, 1).epochSeconds());
  Clock::setInstance(nullptr);
  EXPECT_NE(&Clock::instance(), static_cast<Clock*>(&clock));
  // The system clock gives a plausible local date.
  EXPECT_GE(Clock::instance().now().year(), 2024);
}

}  // namespace
}  // namespace verbora::io
