#pragma once
// Where a timed event stands against the device's local clock: running,
// still to come, or over. This is the pure rule behind EventManager, kept
// apart so that it can be checked against any date and time.
//
// The rule compares whole date-times: an event runs from its start date at
// its start time up to its end date at the start of its end hour. Comparing
// whole date-times (instead of day, month and year one by one) makes events
// that cross a year or span more than two months classify correctly. The end
// minute is not looked at: an event has always closed when its end hour
// begins (with end time 1830 it is over from 18:00), and players know it so.
//
// The game's event list and the content generator (which checks that the
// schedules it writes read as intended) classify with this one rule.
// Plain functions of their arguments; any thread may call them.

#include "core/records/ContentRecords.h"
#include "engine/io/DateTime.h"

#include <string_view>

namespace verbora {

// What the classification decides for one event.
enum class EventPhase { Running, UpComing, Ended };

// Reads an eight-digit date "ddMMyyyy". Text that is not a real calendar date
// gives the earliest representable date, 1 January of year 1 (so an event
// with a broken end date reads as long over).
io::DateTime getGenerateDate(std::string_view ddMMyyyy);

// `day` at the time of day "HHmm" (24-hour clock). Parts that are not
// decimal numbers read as 0.
io::DateTime atTimeOfDay(io::DateTime day, std::string_view HHmm);

// The moment `event` starts: its start date at its start time.
io::DateTime eventStart(const GameEvents& event);
// The moment `event` is over: its end date at the start of its end hour.
io::DateTime eventEnd(const GameEvents& event);

// Classifies `event` at local time `now`.
EventPhase classifyEvent(const GameEvents& event, io::DateTime now);

}  // namespace verbora
