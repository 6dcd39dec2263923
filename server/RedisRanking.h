#pragma once
// The leaderboards shared by every server node, in Redis sorted sets.
//
// One sorted set for everyone (`<prefix>overall`) and one per league
// (`<prefix>league:<n>`), scored by minus the points so that the highest
// come first; the member is the account id written with 19 digits, so
// players with equal points follow in id order (the earlier registered
// first) exactly as the in-memory ranking orders them, on every node. Each
// player's leaderboard row is kept in the hash `<prefix>rows` with the
// revision it was read at; a Lua script applies a row only over an older
// revision, so rows pushed by several nodes in any order settle on the
// latest. Every change that enters, leaves or moves within the first rows
// of a board bumps that board's top counter, so a node keeps each board's
// first rows serialised and refetches them only when they changed.
//
// `<prefix>ready` holds the generation of the last complete build from the
// database. When it is missing (Redis was flushed, restarted empty, or is
// new), one node, holding `<prefix>rebuilding`, loads every account into
// Redis and then sets a fresh generation; until then reads are answered
// "not available" and the caller falls back to its in-memory ranking.
// A push that fails (Redis down or slow) is not retried on the request: the
// write is already in the database, and a catch-up from the database, on
// this node's own thread once Redis answers again, brings Redis up to date.
//
// Reads apply the requester's own row, as just read from the database,
// in the same script before ranking, so no node ever answers a rank older
// than a write any node has acknowledged to that player.
//
// The scripts name keys they derive from the prefix, so this needs one
// Redis server (or a primary), not Redis Cluster. Thread-safe: pushes and
// reads come from the request workers; the catch-up runs on its own thread.

#include "server/Ranking.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace verbora::server {

namespace redis {
class Client;
}
class Storage;

class RedisRanking {
 public:
  // `topSize` is the number of rows each list holds (the leaderboard's
  // limit). `client` and `storage` outlive the ranking.
  RedisRanking(redis::Client& client, Storage& storage, std::size_t topSize,
               std::string prefix = "verbora:rank:");
  ~RedisRanking();
  RedisRanking(const RedisRanking&) = delete;
  RedisRanking& operator=(const RedisRanking&) = delete;

  // Builds Redis from the database when it is empty (or catches it up),
  // waiting a bounded time when another node is building it or Redis does
  // not answer, then starts the thread that does the same whenever a build
  // goes missing, a push failed or Redis was away.
  void start();

  // Pushes the row of a committed write; false when Redis did not take it
  // (a catch-up from the database follows once Redis answers).
  bool update(const Account& account);

  // Both lists of one leaderboard answer, `own` (the requester's account as
  // just read from the database, or null) applied first; empty when Redis
  // cannot answer (down, or not built yet).
  std::optional<Leaderboards> read(const Account* own, std::int64_t league);

  // True once this node has seen a complete build in Redis.
  bool isReady() const { return m_ready.load(); }

 private:
  struct Cached {
    std::string token;  // "<generation>:<top counter>"
    std::shared_ptr<const TopBlock> block;
  };
  void run();
  // Builds Redis when it holds no complete build, else catches up what
  // failed pushes and outages left out; true when Redis is up to date.
  bool syncOnce();
  // Loads every account; true once the generation is set.
  bool rebuild();
  // Pushes the rows changed since `revision`; false when Redis failed.
  bool catchUp(std::int64_t revision);
  // Pushes `accounts` in one script call; `bump` counts top changes.
  bool push(const std::vector<Account>& accounts, bool bump);
  void noteFailure(std::int64_t revision);
  void wake();

  redis::Client& m_client;
  Storage& m_storage;
  const std::size_t m_topSize;
  const std::string m_prefix;
  const std::string m_owner;  // this node's value for the rebuild lock

  std::mutex m_cacheMutex;
  std::map<std::string, Cached> m_cache;  // by board key

  std::atomic<bool> m_ready{false};
  std::atomic<bool> m_quitting{false};  // ends a build or catch-up early
  // Sync thread only (and start() before it runs): the client's outage
  // count last seen, and whether a catch-up is owed for an outage or the
  // start (rows a node committed and died before pushing).
  std::uint64_t m_outagesSeen = 0;
  bool m_afterOutage = true;
  // The lowest revision a failed push left out of Redis; max: none.
  std::atomic<std::int64_t> m_behind;
  std::mutex m_wakeMutex;
  std::condition_variable m_wakeUp;
  bool m_woken = false;
  bool m_stopping = false;
  std::thread m_thread;
};

}  // namespace verbora::server
