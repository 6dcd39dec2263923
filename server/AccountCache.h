#pragma once
// Recently used accounts in memory, in front of the SQLite database, so that
// a read of a known player needs no database statement and a write starts
// from the row it will change.
//
// SqliteStorage owns the cache and keeps it exact: every committed write
// stores its row here before the write is answered (write-through), and a
// row read from the database is offered with the stamp taken before that
// read, so a reader that raced a write can never put back an older row. It
// holds at most `capacity` accounts and forgets arbitrary ones beyond that.
// When other server processes write the same file, SqliteStorage answers a
// cached row only while it is alone with the file (NodePresence) or once the
// file has confirmed the row's revision.
// Thread-safe: accounts are spread over shards with a lock each, and the
// lock is held only to copy a pointer.

#include "server/Account.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace verbora::server {

class AccountCache {
 public:
  explicit AccountCache(std::size_t capacity);

  // The cached account of `deviceId`, or null; the pointer stays valid while held.
  std::shared_ptr<const Account> find(const std::string& deviceId) const;

  // A value to pass to offer() for a database read that starts now.
  std::uint64_t stamp(const std::string& deviceId) const;
  // Keeps `account`, read from the database after `stamp` was taken, unless
  // the device's shard has changed since (a store or an eviction).
  void offer(const Account& account, std::uint64_t stamp);

  // Keeps the row a committed write produced.
  void store(const Account& account);
  // Forgets the device's row (when it proved out of date).
  void forget(const std::string& deviceId);
  // Forgets every row (when another process may have changed any of them).
  void clear();

 private:
  static constexpr std::size_t kShardCount = 64;
  struct Shard {
    mutable std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const Account>> accounts;
    std::uint64_t changes = 0;  // stores and evictions so far
  };
  Shard& shardOf(std::string_view deviceId) const;
  void keep(Shard& shard, const Account& account);

  std::size_t m_shardCapacity;
  mutable std::array<Shard, kShardCount> m_shards;
};

}  // namespace verbora::server
