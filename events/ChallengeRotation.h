#pragma once
// Which daily challenge is today's, and whether it is already won today.
//
// The rotation counts calendar days from a stored start date and starts
// again from the first challenge, with today as the new start, once every
// challenge has been used. Dates are stored in the engine's one fixed text
// form (io::formatRegional), never in a device-culture form, so a change of
// locale cannot break them.
//
// Main thread (reads and writes the stored settings).

#include "engine/io/DateTime.h"

#include <string_view>

namespace verbora::io {
class Prefs;
}

namespace verbora::events {

inline constexpr std::string_view kDailyChallengeStartedAt = "DailyChallengeStartedAt";
inline constexpr std::string_view kChallengeComplete = "ChallengeComplete";
inline constexpr std::string_view kChallengeCompleteDate = "ChallengeCompleteDate";

// The index of today's challenge among `count` challenges (0 when there are
// none). Stores today as the start when none is stored, when the stored
// text does not parse, when every challenge has been used, and when the
// stored start lies in the future (the clock was moved back): a negative
// day count would otherwise index before the first challenge.
int todaysChallengeIndex(io::Prefs& prefs, io::DateTime today, int count);

// True when a daily challenge was won on the calendar day of `today`
// (day, month and year).
bool isChallengeWonOn(io::Prefs& prefs, io::DateTime today);

// Records a challenge win on the day of `today`, durably.
void recordChallengeWin(io::Prefs& prefs, io::DateTime today);

}  // namespace verbora::events
