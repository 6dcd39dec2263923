#pragma once
// The leaderboards in memory: an order-statistic tree per league and one for
// everyone, so a rank and the top rows cost O(log n) whatever the player
// count.
//
// The database stays the record; the ranking is loaded from it at start and
// updated after every committed write (and, with several servers, by
// reloading rows other servers changed). With several servers and Redis
// (`--redis`), the answers come from the RedisRanking every node shares,
// and this ranking is what a node answers from while Redis is down or being
// rebuilt: a leaderboard that may miss other nodes' latest writes (the
// server reloads them every 30 s by default then), but always has the
// requester's own row as the database holds it, is what a player expects
// more than an error screen. A row carries the revision it was
// read at and an older revision never replaces a newer one, so updates that
// arrive out of order settle on the latest. Ties rank the earlier registered
// account (the smaller id) first. Thread-safe: readers share a lock, writers
// take it alone.
//
// The top rows of each ranking are also kept serialised (TopBlock), built on
// the first read and dropped by any write that enters, leaves or moves
// within them; most leaderboard reads then copy that block and add only the
// requester's own row.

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

// The first rows of one ranking as LeaderboardInfo records under the
// players' public ids, joined by commas without the enclosing brackets, and
// where each row lies in that text so a reader can put the requester's own
// row (under the real device id) in its place. Immutable once built.
struct TopBlock {
  struct Span {
    std::int64_t accountId = 0;
    std::size_t begin = 0, end = 0;  // [begin, end) of the row's record in `json`
  };
  std::string json;
  std::vector<Span> rows;
};

// A leaderboard list for one requester: the shared top block and where the
// requester stands. `top` is never null and stays valid while it is held.
struct LeaderboardList {
  std::shared_ptr<const TopBlock> top;
  std::int64_t ownRank = 0;      // 0: the account is not in this ranking
  std::optional<RankedRow> own;  // the account's row, whether or not it is in `top`
};

// The two lists of one leaderboard answer.
struct Leaderboards {
  LeaderboardList overall;  // everyone
  LeaderboardList league;   // the players now in the requested league
};

// The top of one ranking and where one account stands in it.
struct RankingView {
  std::vector<RankedRow> top;
  std::int64_t ownRank = 0;      // 0: the account is not in this ranking
  std::optional<RankedRow> own;  // the account's row, whether or not it is in `top`
};

// What the leaderboards rank and show of one account. A write that leaves
// it as it was (coins, power-ups, stickers) changes no ranking: the row held
// there differs from the new one only in its revision.
struct Standing {
  std::int64_t league = 0, overallPoints = 0, leaguePoints = 0;
  std::string publicId, avatarName, currentAvatar, gameId;

  static Standing of(const Account& account);
  bool operator==(const Standing&) const = default;
};

class RedisRanking;

class Ranking {
 public:
  // `topSize`: how many rows the cached top blocks hold (the leaderboard's limit).
  explicit Ranking(std::size_t topSize = 100);
  ~Ranking();
  Ranking(const Ranking&) = delete;
  Ranking& operator=(const Ranking&) = delete;

  // Adds or replaces the account's row of a committed write unless a newer
  // revision is held; also pushes it to the shared ranking when there is one.
  // A caller whose write left the Standing of the row it was decided on as
  // it was may skip this: every ranking already holds that standing.
  void update(const Account& account);
  // Adds or replaces a row read from the database in bulk (at start, on a
  // refresh); in memory only: the shared ranking catches up on its own.
  void load(const Account& account);

  // From now on updates also go to `shared` and leaderboards are read from
  // it while it answers, this in-memory ranking being the fallback; null
  // goes back to memory only. `shared` outlives its use here. Call before
  // requests are served.
  void setShared(RedisRanking* shared) { m_shared = shared; }

  // Both lists for a requester whose account, as just read from the
  // database, is `own` (null: not registered); that row is applied first so
  // the answer never shows the requester older than the database does.
  Leaderboards leaderboards(const Account* own, std::int64_t league);

  // The first `limit` rows of everyone, by overall league points.
  RankingView overall(std::size_t limit, std::int64_t accountId) const;
  // The first `limit` rows of the players now in `league`, by its points.
  RankingView league(std::int64_t league, std::size_t limit, std::int64_t accountId) const;

  // The overall list and `accountId`'s place in it, from the cached block.
  LeaderboardList overallList(std::int64_t accountId) const;
  // The list of the players now in `league` and `accountId`'s place in it.
  LeaderboardList leagueList(std::int64_t league, std::int64_t accountId) const;

  std::size_t playerCount() const;

 private:
  struct State;
  std::size_t m_topSize;
  mutable std::shared_mutex m_mutex;
  std::unique_ptr<State> m_state;
  RedisRanking* m_shared = nullptr;
};

}  // namespace verbora::server
