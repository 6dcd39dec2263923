#pragma once
// The leaderboards in memory: an order-statistic tree per league and one for
// everyone, so a rank and the top rows cost O(log n) whatever the player
// count.
//
// The database stays the record; the ranking is loaded from it at start and
// updated after every committed write (and, with several servers, by
// reloading rows other servers changed). A row carries the revision it was
// read at and an older revision never replaces a newer one, so updates that
// arrive out of order settle on the latest. Ties rank the earlier registered
// account (the smaller id) first. Thread-safe: readers share a lock, writers
// take it alone.

#include "server/Account.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

namespace verbora::server {

// One row of a ranking as the leaderboard shows it.
struct RankedRow {
  std::int64_t rank = 0;  // 1-based
  std::int64_t accountId = 0;
  std::int64_t points = 0;
  std::int64_t currentLeague = 0;
  std::string publicId, avatarName, currentAvatar, gameId;
};

// The top of one ranking and where one account stands in it.
struct RankingView {
  std::vector<RankedRow> top;
  std::int64_t ownRank = 0;     // 0: the account is not in this ranking
  std::optional<RankedRow> own;  // the account's row, whether or not it is in `top`
};

class Ranking {
 public:
  Ranking();
  ~Ranking();
  Ranking(const Ranking&) = delete;
  Ranking& operator=(const Ranking&) = delete;

  // Adds or replaces the account's row unless a newer revision is held.
  void update(const Account& account);

  // The first `limit` rows of everyone, by overall league points.
  RankingView overall(std::size_t limit, std::int64_t accountId) const;
  // The first `limit` rows of the players now in `league`, by its points.
  RankingView league(std::int64_t league, std::size_t limit, std::int64_t accountId) const;

  std::size_t playerCount() const;

 private:
  struct State;
  mutable std::shared_mutex m_mutex;
  std::unique_ptr<State> m_state;
};

}  // namespace verbora::server
