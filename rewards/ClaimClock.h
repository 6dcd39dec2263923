#pragma once
// When the daily reward is ready again: 24 hours after the last claim,
// compared as whole date-times (a claim on 31 January at 23:00 is ready on
// 1 February at 23:00, not at midnight). The claim is kept in the stored
// settings in fixed, culture-free patterns ("HH:mm:ss" and "dd:MM:yy").
//
// Main thread (reads and writes the stored settings).

#include "engine/io/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace verbora::io {
class Prefs;
}

namespace verbora::rewards {

inline constexpr std::string_view kDailyReward = "DailyReward";
inline constexpr std::string_view kLastRewardClaimTime = "LastRewardClaimTime";
inline constexpr std::string_view kLastRewardClaimDate = "LastRewardClaimDate";
inline constexpr std::int64_t kRewardIntervalSeconds = 24 * 3600;

// Seconds until the reward is ready at `now` (0: ready). Ready when nothing
// was ever claimed, when the stored text does not read as a date and time,
// and when the stored countdown had reached "00:00:00". A claim stored in
// the future (the clock moved back) waits at most one full interval.
std::int64_t secondsUntilReady(const io::Prefs& prefs, io::DateTime now);

// Stores a claim made at `now` (and the full countdown), durably.
void storeClaim(io::Prefs& prefs, io::DateTime now);

// "HH:MM:SS" for a number of seconds, each part two digits ("24:00:00").
std::string countdownText(std::int64_t seconds);

}  // namespace verbora::rewards
