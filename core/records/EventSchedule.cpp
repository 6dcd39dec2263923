/*
 * Turns an event's date and time texts into moments and compares them with the current one. Each
 * text is cut into fixed-width digit groups, the date gives a day, and the time is added to that
 * day. Unreadable text never stops the chain: a bad date becomes the earliest date and a bad time
 * part becomes zero, so every event still gets a phase.
 */
#include "core/records/EventSchedule.h"

#include <algorithm>
#include <charconv>

namespace verbora {
namespace {

bool parseDigits(std::string_view text, int& out) {
  if (text.empty()) return false;
  // from_chars would accept a leading minus, so signs are refused here; its own error then covers
  // numbers too large for int.
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

int digitsOrZero(std::string_view text) {
  int value = 0;
  return parseDigits(text, value) ? value : 0;
}

}  // namespace

io::DateTime getGenerateDate(std::string_view ddMMyyyy) {
  int day = 0;
  int month = 0;
  int year = 0;
  if (ddMMyyyy.size() != 8 || !parseDigits(ddMMyyyy.substr(0, 2), day) ||
      !parseDigits(ddMMyyyy.substr(2, 2), month) || !parseDigits(ddMMyyyy.substr(4, 4), year)) {
    return io::DateTime::minValue();
  }
  return io::DateTime::fromParts(year, month, day).value_or(io::DateTime::minValue());
}

io::DateTime atTimeOfDay(io::DateTime day, std::string_view HHmm) {
  // Short text is allowed: "1830" gives 18 and 30, while the bare "18" passed by eventEnd gives 18
  // and minute 0.
  const int hour = digitsOrZero(HHmm.substr(0, std::min<std::size_t>(2, HHmm.size())));
  const int minute = HHmm.size() > 2 ? digitsOrZero(HHmm.substr(2, 2)) : 0;
  return day.date().addHours(hour).addMinutes(minute);
}

io::DateTime eventStart(const GameEvents& event) {
  return atTimeOfDay(getGenerateDate(event.start_date), event.start_time);
}

io::DateTime eventEnd(const GameEvents& event) {
  // Only the end hour counts; see the header.
  const std::string_view endTime = event.end_time;
  return atTimeOfDay(getGenerateDate(event.end_date),
                     endTime.substr(0, std::min<std::size_t>(2, endTime.size())));
}

EventPhase classifyEvent(const GameEvents& event, io::DateTime now) {
  // The end is tested first, so an event whose end is not after its start is never Running.
  if (now >= eventEnd(event)) return EventPhase::Ended;
  if (now < eventStart(event)) return EventPhase::UpComing;
  return EventPhase::Running;
}

}  // namespace verbora
