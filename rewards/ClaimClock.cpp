/*
 * Keeps the wait for the daily reward in the stored settings: storeClaim() writes the moment of a
 * claim as text, secondsUntilReady() reads it back and subtracts the time passed, and
 * countdownText() formats a wait.
 */
#include "rewards/ClaimClock.h"

#include "engine/io/DateFormat.h"
#include "engine/io/Prefs.h"

#include <algorithm>
#include <cstdio>

namespace verbora::rewards {

std::int64_t secondsUntilReady(const io::Prefs& prefs, io::DateTime now) {
  if (!prefs.hasKey(kLastRewardClaimDate) || !prefs.hasKey(kLastRewardClaimTime)) return 0;
  // A missing countdown reads as the default here, so it counts as ready.
  if (prefs.getString(kDailyReward, "00:00:00") == "00:00:00") return 0;
  const std::string stamp =
      prefs.getString(kLastRewardClaimDate, "") + " " + prefs.getString(kLastRewardClaimTime, "");
  const auto claimed = io::parseDate(stamp, "dd:MM:yy HH:mm:ss");
  if (!claimed) return 0;
  const std::int64_t elapsed = io::DateTime::secondsBetween(*claimed, now);
  // One hour after a claim, 86400 - 3600 leaves 82800; after two days the result is -86400, raised
  // to 0.
  return std::clamp<std::int64_t>(kRewardIntervalSeconds - elapsed, 0, kRewardIntervalSeconds);
}

void storeClaim(io::Prefs& prefs, io::DateTime now) {
  prefs.setString(kDailyReward, countdownText(kRewardIntervalSeconds));
  prefs.setString(kLastRewardClaimTime, io::formatDate(now, "HH:mm:ss"));
  // These patterns must match the one secondsUntilReady() parses, or the claim is ignored.
  prefs.setString(kLastRewardClaimDate, io::formatDate(now, "dd:MM:yy"));
  prefs.save();
}

std::string countdownText(std::int64_t seconds) {
  seconds = std::max<std::int64_t>(0, seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace verbora::rewards
