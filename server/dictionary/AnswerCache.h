#pragma once
// A bounded map from a word to its finished answer, shared by every I/O and
// worker thread.
//
// The words are spread over shards, each with its own lock and its own
// least-recently-used order, so threads looking up different words seldom
// wait for each other and a crawl through the whole word list can never
// grow the cache past its capacity. Answers are immutable and shared: a
// caller keeps the pointer it got for as long as it needs it.

#include <array>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace verbora::server::dictionary {

struct Answer {
  int status = 200;
  std::string body;
};

class AnswerCache {
 public:
  // Holds at most `capacity` answers (at least one per shard).
  explicit AnswerCache(std::size_t capacity);

  // The cached answer for `word`, or null; a hit makes it the most recent.
  std::shared_ptr<const Answer> find(const std::string& word);
  // Stores `answer` for `word`, dropping the least recently used answer of
  // its shard when the shard is full.
  void insert(const std::string& word, std::shared_ptr<const Answer> answer);
  std::size_t size() const;

 private:
  static constexpr std::size_t kShards = 16;
  struct Shard {
    mutable std::mutex mutex;
    std::list<std::pair<std::string, std::shared_ptr<const Answer>>> order;  // most recent first
    std::unordered_map<std::string_view, decltype(order)::iterator>
        entries;  // keys point into `order`
  };
  Shard& shardOf(const std::string& word);

  std::size_t m_capacityPerShard;
  std::array<Shard, kShards> m_shards;
};

}  // namespace verbora::server::dictionary
