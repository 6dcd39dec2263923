/*
 * Turns a stored account into the text record the game reads, and supplies its ranking scores,
 * timestamps and public ids. The conversion leaves the account untouched: numbers go through
 * std::to_string, times through formatTimestamp, and texts are copied as they are.
 */
#include "server/Account.h"

#include <cstdio>
#include <ctime>
#include <random>

namespace verbora::server {

std::int64_t Account::totalLeaguePoints() const {
  std::int64_t sum = 0;
  for (std::int64_t points : leaguePoints) sum += points;
  return sum;
}

std::int64_t Account::pointsInLeague(std::int64_t league) const {
  // Leagues count from 1 and the array from 0, so league 4 reads leaguePoints[3], while league 5
  // falls through to the sum of all four.
  if (league >= 1 && league <= kNamedLeagues) return leaguePoints[league - 1];
  return totalLeaguePoints();
}

std::string formatTimestamp(std::int64_t secondsSinceEpoch) {
  std::time_t seconds = secondsSinceEpoch;
  std::tm utc{};
  // The reentrant form fills the local tm; std::gmtime may share one static buffer, which
  // concurrent callers would overwrite for each other.
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

User_detail toUserDetail(const Account& account) {
  User_detail record;
  record.id = std::to_string(account.id);
  // The first ten characters are the date: 0 seconds formats as 1970-01-01 00:00:00 and leaves
  // 1970-01-01.
  record.date = formatTimestamp(account.createdAt).substr(0, 10);
  record.game_id = account.gameId;
  record.device_id = account.deviceId;
  record.cust_id = account.custId;
  record.game_title = account.gameTitle;
  record.current_league = std::to_string(account.currentLeague);
  record.league_1 = std::to_string(account.leaguePoints[0]);
  record.league_2 = std::to_string(account.leaguePoints[1]);
  record.league_3 = std::to_string(account.leaguePoints[2]);
  record.league_4 = std::to_string(account.leaguePoints[3]);
  record.total_stars = std::to_string(account.totalStars);
  record.league_level = std::to_string(account.leagueLevel);
  record.sticker_ids = account.stickerIds;
  record.avatar_name = account.avatarName;
  record.current_avatar = account.currentAvatar;
  record.avatar_ids = account.avatarIds;
  record.created_at = formatTimestamp(account.createdAt);
  record.updated_at = formatTimestamp(account.updatedAt);
  // The indexes follow the order of Counter, so reordering that enum without these lines would
  // send counts under the wrong names.
  record.bombs = std::to_string(account.counters[0]);
  record.rockets = std::to_string(account.counters[1]);
  record.hints = std::to_string(account.counters[2]);
  record.diamonds = std::to_string(account.counters[3]);
  record.wins = std::to_string(account.counters[4]);
  record.losses = std::to_string(account.counters[5]);
  return record;
}

std::string makePublicId() {
  // One generator per thread, seeded from the OS: ids must not be guessable
  // from a player's registration order.
  thread_local std::mt19937_64 generator{[] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }()};
  char text[20];
  std::snprintf(text, sizeof text, "p%016llx", static_cast<unsigned long long>(generator()));
  return text;
}

}  // namespace verbora::server
