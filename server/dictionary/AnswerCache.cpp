/*
 * Keeps finished answers in shards chosen by the word's hash, each pairing a list in order of use
 * with an index into it. A lookup or insert locks one shard and moves the touched entry to the
 * front, so eviction takes the back. Splicing relinks a node without moving it, which keeps the
 * index's iterators and string views valid.
 */
#include "server/dictionary/AnswerCache.h"

#include <algorithm>
#include <functional>

namespace verbora::server::dictionary {

AnswerCache::AnswerCache(std::size_t capacity)
    : m_capacityPerShard(std::max<std::size_t>(1, capacity / kShards)) {}

AnswerCache::Shard& AnswerCache::shardOf(const std::string& word) {
  return m_shards[std::hash<std::string>{}(word) % kShards];
}

std::shared_ptr<const Answer> AnswerCache::find(const std::string& word) {
  Shard& shard = shardOf(word);
  std::lock_guard lock(shard.mutex);
  auto found = shard.entries.find(word);
  if (found == shard.entries.end()) return nullptr;
  shard.order.splice(shard.order.begin(), shard.order, found->second);
  return found->second->second;
}

void AnswerCache::insert(const std::string& word, std::shared_ptr<const Answer> answer) {
  Shard& shard = shardOf(word);
  std::lock_guard lock(shard.mutex);
  if (auto found = shard.entries.find(word); found != shard.entries.end()) {
    found->second->second = std::move(answer);
    shard.order.splice(shard.order.begin(), shard.order, found->second);
    return;
  }
  if (shard.entries.size() >= m_capacityPerShard) {
    // The index entry goes first because its key is a view into the node that pop_back destroys.
    shard.entries.erase(shard.order.back().first);
    shard.order.pop_back();
  }
  shard.order.emplace_front(word, std::move(answer));
  // The key must view the node's own string, since the caller's word may not outlive the call.
  shard.entries.emplace(shard.order.front().first, shard.order.begin());
}

std::size_t AnswerCache::size() const {
  std::size_t total = 0;
  for (const Shard& shard : m_shards) {
    std::lock_guard lock(shard.mutex);
    total += shard.entries.size();
  }
  return total;
}

}  // namespace verbora::server::dictionary
