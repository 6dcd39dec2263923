/*
 * Derives today's challenge from the days since a stored start date, and keeps the last win as a
 * flag plus a date. Each write ends with a save.
 */
#include "events/ChallengeRotation.h"

#include "engine/io/DateFormat.h"
#include "engine/io/Prefs.h"

#include <string>

namespace verbora::events {

namespace {

void storeStart(io::Prefs& prefs, io::DateTime today) {
  prefs.setString(kDailyChallengeStartedAt, io::formatRegional(today.date()));
  prefs.save();
}

}  // namespace

int todaysChallengeIndex(io::Prefs& prefs, io::DateTime today, int count) {
  const auto started = io::parseRegional(prefs.getString(kDailyChallengeStartedAt, ""));
  if (!started) {
    storeStart(prefs, today);
    return 0;
  }
  const std::int64_t days = io::DateTime::daysBetween(*started, today);
  // With three challenges, days 0, 1 and 2 give those indices, and day 3 restarts at 0. A count of
  // 0 also ends here.
  if (days < 0 || days >= count) {
    storeStart(prefs, today);
    return 0;
  }
  return static_cast<int>(days);
}

bool isChallengeWonOn(io::Prefs& prefs, io::DateTime today) {
  if (prefs.getInt(kChallengeComplete, 0) != 1) return false;
  // The flag alone is not enough, since it stays 1 on later days.
  const auto won = io::parseRegional(prefs.getString(kChallengeCompleteDate, ""));
  return won && won->date() == today.date();
}

void recordChallengeWin(io::Prefs& prefs, io::DateTime today) {
  prefs.setInt(kChallengeComplete, 1);
  prefs.setString(kChallengeCompleteDate, io::formatRegional(today.date()));
  prefs.save();
}

}  // namespace verbora::events
