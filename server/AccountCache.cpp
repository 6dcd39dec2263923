/*
 * Keeps copies of accounts by device id, split over shards with a lock each, so threads on
 * different shards do not wait for one another. A reader takes a stamp before it fetches a row
 * elsewhere and offers the row with that stamp; a store, forget, clear or eviction in the shard
 * meanwhile raises the change count, and the late offer is dropped.
 */
#include "server/AccountCache.h"

#include <functional>

namespace verbora::server {

// Each shard may hold at least one row, so a capacity below kShardCount still caches something.
AccountCache::AccountCache(std::size_t capacity)
    : m_shardCapacity(std::max<std::size_t>(1, capacity / kShardCount)) {}

AccountCache::Shard& AccountCache::shardOf(std::string_view deviceId) const {
  return m_shards[std::hash<std::string_view>{}(deviceId) % kShardCount];
}

std::shared_ptr<const Account> AccountCache::find(const std::string& deviceId) const {
  Shard& shard = shardOf(deviceId);
  std::lock_guard lock(shard.mutex);
  auto found = shard.accounts.find(deviceId);
  return found == shard.accounts.end() ? nullptr : found->second;
}

std::uint64_t AccountCache::stamp(const std::string& deviceId) const {
  Shard& shard = shardOf(deviceId);
  std::lock_guard lock(shard.mutex);
  return shard.changes;
}

void AccountCache::offer(const Account& account, std::uint64_t stamp) {
  Shard& shard = shardOf(account.deviceId);
  std::lock_guard lock(shard.mutex);
  if (shard.changes != stamp) return;
  auto found = shard.accounts.find(account.deviceId);
  // An offer replaces a kept row only with a higher revision, say 8 over 7; an equal one changes
  // nothing.
  if (found != shard.accounts.end() && found->second->revision >= account.revision) return;
  keep(shard, account);
}

void AccountCache::store(const Account& account) {
  Shard& shard = shardOf(account.deviceId);
  std::lock_guard lock(shard.mutex);
  ++shard.changes;
  keep(shard, account);
}

void AccountCache::forget(const std::string& deviceId) {
  Shard& shard = shardOf(deviceId);
  std::lock_guard lock(shard.mutex);
  ++shard.changes;
  shard.accounts.erase(deviceId);
}

void AccountCache::clear() {
  for (Shard& shard : m_shards) {
    std::lock_guard lock(shard.mutex);
    ++shard.changes;  // reads on their way must not put back what they read before
    shard.accounts.clear();
  }
}

// The caller must hold the shard's lock. Replacing swaps the pointer, so a reader still holding
// the old account sees it unchanged.
void AccountCache::keep(Shard& shard, const Account& account) {
  auto made = std::make_shared<const Account>(account);
  auto found = shard.accounts.find(account.deviceId);
  if (found != shard.accounts.end()) {
    found->second = std::move(made);
    return;
  }
  if (shard.accounts.size() >= m_shardCapacity) {
    // Which row goes matters little; any eviction makes pending offers stale.
    shard.accounts.erase(shard.accounts.begin());
    ++shard.changes;
  }
  shard.accounts.emplace(account.deviceId, std::move(made));
}

}  // namespace verbora::server
