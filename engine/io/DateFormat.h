#pragma once
// Date and time texts in the custom patterns the game stores them in.
//
// Patterns follow the usual custom date-format letters: yyyy (four-digit
// year), yy (two-digit year), MM / M (month, padded / not), MMM / MMMM
// (English month name, short / long), dd / d (day), ddd / dddd (English
// weekday name), HH / H (hour 0-23), hh / h (hour 1-12), mm / m (minute),
// ss / s (second), tt / t (AM/PM, A/P). Text inside '...' or "..." and a
// character after '\' are literal; every other character is literal too, so
// "dd-MM-yyyy", "HH:mm:ss" and "dd:MM:yy" read as they look.
//
// Parsing is exact: the whole text must match the pattern, two-letter fields
// take exactly two digits, one-letter fields one or two, and a moment that
// does not exist fails. A two-digit year 00-49 means 2000-2049 and 50-99
// means 1950-1999. Fields the pattern lacks come from `base` (the date when
// the pattern has no date field at all; the year otherwise, with month and
// day 1), and the time of day is 00:00:00 unless given. Failures answer
// nullopt, never throw.
//
// The device's regional date-and-time text is fixed to kRegionalPattern,
// "MM/dd/yyyy HH:mm:ss" (month first, 24-hour clock), whatever the user's
// locale: texts stored on one machine must read back on another.
// parseRegional() is the general parser for such stored texts; besides that
// form it takes month-first dates with '/', '-' or '.' separators, with or
// without a time (24-hour, or 12-hour with AM/PM), and ISO "yyyy-MM-dd" with
// an optional " HH:mm:ss" or "THH:mm:ss".
//
// Pure functions; any thread.

#include "engine/io/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace verbora::io {

inline constexpr std::string_view kRegionalPattern = "MM/dd/yyyy HH:mm:ss";

// `moment` written in `pattern`.
std::string formatDate(const DateTime& moment, std::string_view pattern);

// `text` read with `pattern`, or nullopt when it does not match exactly.
std::optional<DateTime> parseDate(std::string_view text, std::string_view pattern,
                                  const DateTime& base = DateTime());

// `moment` as the regional text ("MM/dd/yyyy HH:mm:ss").
std::string formatRegional(const DateTime& moment);

// A stored date text in any of the forms listed above (surrounding spaces
// allowed), or nullopt.
std::optional<DateTime> parseRegional(std::string_view text);

}  // namespace verbora::io
