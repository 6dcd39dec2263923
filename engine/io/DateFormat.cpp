/*
 * Turns dates into text and text into dates by walking a pattern of repeated letters, quoted text
 * and plain characters. formatDate() and parseDate() share one pattern walker, so both split a
 * pattern in the same way; one appends text for each piece, the other consumes it from the front
 * of the input. Parsing collects the fields first and combines them only after the whole pattern
 * and the whole text have been used up. parseRegional() builds on this by trying a fixed list of
 * patterns until one fits.
 */
#include "engine/io/DateFormat.h"

#include <array>
#include <cctype>

namespace verbora::io {
namespace {

// The order matters: formatting indexes this with month() - 1, and parsing adds 1 to the index
// found. The first three letters of each name are unique, which the short form relies on.
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
// Indexed by the numeric value of dayOfWeek(), so Sunday has to be 0.
constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

bool isPatternLetter(char c) {
  return c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'h' || c == 'm' || c == 's' ||
         c == 't';
}

// One piece of a pattern: a field (letter repeated `count` times) or literal text.
struct Piece {
  // 0 marks a literal piece; otherwise this is the pattern letter and `literal` stays empty.
  char letter = 0;
  int count = 0;
  std::string literal;
};

// Walks a pattern piece by piece; `visit` returns false to stop early.
template <class Visit>
bool forEachPiece(std::string_view pattern, Visit visit) {
  // "h:mm tt" is visited as h once, ":", m twice, " " and t twice. A run ends where the letter
  // changes, so "yyyyMMdd" gives three fields with no separator between them.
  std::size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    Piece piece;
    if (isPatternLetter(c)) {
      std::size_t end = i;
      while (end < pattern.size() && pattern[end] == c) ++end;
      piece.letter = c;
      piece.count = static_cast<int>(end - i);
      i = end;
    } else if (c == '\'' || c == '"') {
      std::size_t end = pattern.find(c, i + 1);
      // An unclosed quote takes the rest of the pattern as literal text.
      if (end == std::string_view::npos) end = pattern.size();
      piece.literal = std::string(pattern.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (c == '\\' && i + 1 < pattern.size()) {
      piece.literal = std::string(1, pattern[i + 1]);
      i += 2;
    } else {
      piece.literal = std::string(1, c);
      ++i;
    }
    if (!visit(piece)) return false;
  }
  return true;
}

// Pads with zeros but never cuts: 5 at width 2 gives "05", and 2024 at width 1 stays "2024".
void appendNumber(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts are needed because tolower() is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Reads between `minimum` and `maximum` digits from the front of `text`.
std::optional<int> takeDigits(std::string_view& text, int minimum, int maximum) {
  int value = 0;
  int count = 0;
  // Takes as many digits as allowed and never gives any back: "Hmm" on "930" reads 93 as the hour
  // and then fails on the minutes.
  while (count < maximum && count < static_cast<int>(text.size()) &&
         std::isdigit(static_cast<unsigned char>(text[count]))) {
    value = value * 10 + (text[count] - '0');
    ++count;
  }
  // On failure `text` is left as it was, because the prefix is removed only after this check.
  if (count < minimum) return std::nullopt;
  text.remove_prefix(count);
  return value;
}

// Reads one of `names` (whole, or its first three letters when `shortForm`).
template <std::size_t N>
std::optional<int> takeName(std::string_view& text, const std::array<std::string_view, N>& names,
                            bool shortForm) {
  for (std::size_t i = 0; i < N; ++i) {
    // The short form takes exactly three letters, so "MMM" on "March" leaves "ch" for the next
    // piece to trip over.
    std::string_view name = shortForm ? names[i].substr(0, 3) : names[i];
    if (text.size() >= name.size() && equalsIgnoringCase(text.substr(0, name.size()), name)) {
      text.remove_prefix(name.size());
      return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

}  // namespace

std::string formatDate(const DateTime& moment, std::string_view pattern) {
  std::string out;
  forEachPiece(pattern, [&](const Piece& piece) {
    const int count = piece.count;
    switch (piece.letter) {
      case 0:
        out += piece.literal;
        break;
      case 'y':
        // For 2005, "y" gives "5", "yy" gives "05" and "yyyy" gives "2005"; longer runs pad with
        // zeros.
        if (count == 2)
          appendNumber(out, moment.year() % 100, 2);
        else if (count == 1)
          appendNumber(out, moment.year() % 100, 1);
        else
          appendNumber(out, moment.year(), count);
        break;
      case 'M':
        if (count >= 3) {
          std::string_view name = kMonthNames[moment.month() - 1];
          out += count == 3 ? name.substr(0, 3) : name;
        } else {
          appendNumber(out, moment.month(), count);
        }
        break;
      case 'd':
        if (count >= 3) {
          std::string_view name = kDayNames[static_cast<int>(moment.dayOfWeek())];
          out += count == 3 ? name.substr(0, 3) : name;
        } else {
          appendNumber(out, moment.day(), count);
        }
        break;
      case 'H':
        appendNumber(out, moment.hour(), std::min(count, 2));
        break;
      case 'h':
        // Maps 0 to 12, 12 to 12 and 13 to 1, so midnight and noon both show as 12.
        appendNumber(out, (moment.hour() + 11) % 12 + 1, std::min(count, 2));
        break;
      case 'm':
        appendNumber(out, moment.minute(), std::min(count, 2));
        break;
      case 's':
        appendNumber(out, moment.second(), std::min(count, 2));
        break;
      case 't': {
        std::string_view marker = moment.hour() < 12 ? "AM" : "PM";
        out += count == 1 ? marker.substr(0, 1) : marker;
        break;
      }
    }
    return true;
  });
  return out;
}

std::optional<DateTime> parseDate(std::string_view text, std::string_view pattern,
                                  const DateTime& base) {
  std::optional<int> year, month, day, hour, hour12, minute, second;
  std::optional<bool> afternoon;
  bool matched = forEachPiece(pattern, [&](const Piece& piece) {
    const int count = piece.count;
    const int width = std::min(count, 2);
    switch (piece.letter) {
      case 0:
        // When the text is shorter than the literal, substr() returns what is left and the
        // comparison fails, so remove_prefix() never runs past the end.
        if (text.substr(0, piece.literal.size()) != piece.literal) return false;
        text.remove_prefix(piece.literal.size());
        return true;
      case 'y': {
        if (count == 1 || count == 2) {
          auto value = takeDigits(text, count, 2);
          if (!value) return false;
          // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950.
          year = *value <= 49 ? 2000 + *value : 1900 + *value;
        } else {
          // Three or more letters demand exactly that many digits, so "yyyy" refuses "24".
          year = takeDigits(text, count, count);
        }
        return year.has_value();
      }
      case 'M':
        if (count >= 3) {
          auto index = takeName(text, kMonthNames, count == 3);
          if (index) month = *index + 1;
        } else {
          month = takeDigits(text, width, 2);
        }
        return month.has_value();
      case 'd':
        // A weekday name is read and checked against nothing: the date decides.
        if (count >= 3) return takeName(text, kDayNames, count == 3).has_value();
        day = takeDigits(text, width, 2);
        return day.has_value();
      case 'H':
        hour = takeDigits(text, width, 2);
        return hour.has_value();
      case 'h':
        hour12 = takeDigits(text, width, 2);
        return hour12.has_value();
      case 'm':
        minute = takeDigits(text, width, 2);
        return minute.has_value();
      case 's':
        second = takeDigits(text, width, 2);
        return second.has_value();
      case 't': {
        std::string_view am = count == 1 ? "A" : "AM";
        std::string_view pm = count == 1 ? "P" : "PM";
        if (text.size() >= am.size() && equalsIgnoringCase(text.substr(0, am.size()), am)) {
          afternoon = false;
        } else if (text.size() >= pm.size() && equalsIgnoringCase(text.substr(0, pm.size()), pm)) {
          afternoon = true;
        } else {
          return false;
        }
        // Both markers have the same length, so the size of `am` serves for either.
        text.remove_prefix(am.size());
        return true;
      }
    }
    return false;
  });
  // Leftover text is a mismatch, which is what lets parseRegional() tell its patterns apart.
  if (!matched || !text.empty()) return std::nullopt;

  if (hour12) {
    // A pattern that sets both a 12-hour and a 24-hour field is refused.
    if (*hour12 < 1 || *hour12 > 12 || hour) return std::nullopt;
    // The remainder turns 12 into 0 first, so 12 AM is 0, 12 PM is 12 and 3 PM is 15. Without a
    // marker the hour counts as morning.
    hour = *hour12 % 12 + (afternoon.value_or(false) ? 12 : 0);
  } else if (afternoon && hour) {
    // "HH tt" is odd but unambiguous as long as the two agree.
    if ((*hour >= 12) != *afternoon) return std::nullopt;
  }
  // With no date field the whole date comes from `base`. Once one is present, a missing month or
  // day becomes 1 and only a missing year comes from `base`: "yyyy" gives 1 January. Missing time
  // fields are 0, not the time of `base`.
  const bool hasDate = year || month || day;
  const int y = year.value_or(base.year());
  const int mo = hasDate ? month.value_or(1) : base.month();
  const int d = hasDate ? day.value_or(1) : base.day();
  return DateTime::fromParts(y, mo, d, hour.value_or(0), minute.value_or(0), second.value_or(0));
}

std::string formatRegional(const DateTime& moment) { return formatDate(moment, kRegionalPattern); }

std::optional<DateTime> parseRegional(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  // "3:05:00 PM" fails the first entry because " PM" is left over, and goes on to match the third.
  // The empty entry accepts a date alone.
  static constexpr std::string_view kTimes[] = {" H:mm:ss", " H:mm", " h:mm:ss tt", " h:mm tt", ""};
  // The month comes first with each separator, so "3/4/2024" is 4 March.
  for (char separator : {'/', '-', '.'}) {
    std::string date = std::string("M") + separator + "d" + separator + "yyyy";
    for (std::string_view time : kTimes) {
      if (auto moment = parseDate(text, date + std::string(time))) return moment;
    }
  }
  // "2024-01-02" gets this far because "M-d-yyyy" reads 20 as the month and then finds "2" where
  // it needs "-".
  for (std::string_view pattern : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd"}) {
    if (auto moment = parseDate(text, pattern)) return moment;
  }
  return std::nullopt;
}

}  // namespace verbora::io
