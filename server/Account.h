#pragma once
// A player's account as the server stores it: typed numbers instead of the
// wire record's decimal texts, and the server-side ids. Plain value; copied
// freely between threads.

#include "server/Records.h"

#include <array>
#include <cstdint>
#include <string>

namespace verbora::server {

// Power-up and match counters in the order the records list them.
enum class Counter { bombs, rockets, hints, diamonds, wins, losses };
inline constexpr int kCounterCount = 6;
inline constexpr int kNamedLeagues = 4;  // league_1 .. league_4

struct Account {
  std::int64_t id = 0;        // assigned by the database in registration order
  std::int64_t revision = 0;  // grows with every write; orders concurrent views of one row
  std::string deviceId;
  std::string publicId;  // stands in for deviceId when other players see this account
  std::string gameId, custId, gameTitle;
  std::int64_t currentLeague = 1;
  std::array<std::int64_t, kNamedLeagues> leaguePoints{};
  std::int64_t totalStars = 1000;
  std::int64_t leagueLevel = 1;
  std::string stickerIds;
  std::string avatarName = "User";
  std::string currentAvatar = "avatar_1";
  std::string avatarIds = "avatar_1";
  std::array<std::int64_t, kCounterCount> counters{2, 2, 2, 1, 0, 0};
  std::int64_t createdAt = 0;  // seconds since 1970, UTC
  std::int64_t updatedAt = 0;

  // Points of all named leagues together: the overall ranking's score.
  std::int64_t totalLeaguePoints() const;
  // The score in `league`'s own ranking: its league field for 1 to 4, the
  // overall points for endless leagues beyond them.
  std::int64_t pointsInLeague(std::int64_t league) const;
};

// The account as the game reads it: every number as decimal text.
User_detail toUserDetail(const Account& account);

// "YYYY-MM-DD HH:MM:SS" in UTC.
std::string formatTimestamp(std::int64_t secondsSinceEpoch);

// A fresh random public id ("p" and 16 hex digits).
std::string makePublicId();

}  // namespace verbora::server
