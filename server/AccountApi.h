#pragma once
// The six account routes of the game's API, independent of HTTP: each takes
// the checked request parts and returns the status and JSON body to send.
//
// Calls block on the storage, so the HTTP layer runs them on its worker
// pool. Thread-safe: the API holds no state of its own beyond references to
// the storage and the ranking, which outlive it.

#include "server/Storage.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace verbora::server {

class Metrics;
class Ranking;
class RateLimiter;

using QueryParameters = std::map<std::string, std::string, std::less<>>;

struct ApiReply {
  int status = 200;
  std::string body;
  int retryAfterSeconds = 0;  // sent as Retry-After when above 0 (a 429)
};

// {"status":"error","msg":<message>}
std::string errorBody(std::string_view message);

class AccountApi {
 public:
  // The leaderboard lists hold as many rows as `ranking` keeps in its top blocks.
  // `registrations`, when given, limits new accounts per client address
  // (refused with 429, counted in `metrics`).
  AccountApi(Storage& storage, Ranking& ranking, std::int64_t keyLifetimeSeconds,
             RateLimiter* registrations = nullptr, Metrics* metrics = nullptr);

  // GET getmultiplayerrecord.php?game_id=&device_id=
  ApiReply getAccount(const QueryParameters& query);
  // GET getleaderboarddata.php?game_id=&device_id=&current_league=
  ApiReply getLeaderboard(const QueryParameters& query);
  // POST updatecoins.php: registration, coins and points added, profile.
  // `clientAddress` is whom a registration is counted against.
  ApiReply updateCoins(std::string_view body, std::string_view idempotencyKey,
                       std::string_view clientAddress = {});
  // POST buystickers.php: a coin spend.
  ApiReply buyStickers(std::string_view body, std::string_view idempotencyKey);
  // POST getpowers.php: the power-up counters.
  ApiReply getPowers(std::string_view body);
  // POST postpowers.php: absolute power-up counters.
  ApiReply postPowers(std::string_view body, std::string_view idempotencyKey);

 private:
  // Storage::write, then the rankings brought up to the committed write
  // when it changed the player's standing.
  WriteResult writeRanked(const WriteRequest& request, const WriteRule& rule);

  Storage& m_storage;
  Ranking& m_ranking;
  std::int64_t m_keyLifetime;
  RateLimiter* m_registrations;
  Metrics* m_metrics;
};

}  // namespace verbora::server
