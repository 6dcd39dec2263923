#pragma once
// The countdowns of the event screens: the time left on an event card or the
// daily-challenge card (days, hours, minutes, seconds, ticking down once a
// second) and the clock of a timed level (minutes and seconds).
//
// Plain values and functions; any thread.

#include "engine/io/DateTime.h"

#include <string>

namespace verbora::events {

// Time left on a card. `day` is used only when the card shows whole days
// separately; otherwise every whole hour is in `hour`.
struct Countdown {
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool showDays = false;
};

// The time from `now` to `target` (nothing left once the target has passed).
// With `showDays`, more than 24 hours are split into whole days and the rest.
Countdown countdownTo(io::DateTime now, io::DateTime target, bool showDays);

// True when nothing is left (days included).
bool isOver(const Countdown& countdown);

// One second less, borrowing from minutes, hours and then days, so a card
// that still has whole days never reads as ended. Does nothing when over.
void tickDown(Countdown& countdown);

// "03h:07m:09s", or with days shown "01:03h:07m:09s".
std::string countdownText(const Countdown& countdown);

// A timed level's clock: "05:00", "04:59"; each part with a leading zero
// below 10.
std::string clockText(int minutes, int seconds);

}  // namespace verbora::events
