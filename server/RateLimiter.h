#pragma once
// Per-address token buckets: each address may do `perSecond` actions a
// second on average and `burst` at once. Used to stop one client from
// flooding the server with registrations or writes while a player's normal
// pace (a few writes a minute) never comes near the limits.
//
// Memory stays bounded: buckets that have refilled are forgotten, and when
// one shard still holds too many addresses it forgets them all (a flood of
// distinct addresses then gets fresh buckets rather than exhausting memory).
// Thread-safe: addresses are spread over shards with a lock each.

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace verbora::server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // `perSecond` 0 turns the limiter off (everything is allowed).
  RateLimiter(double perSecond, double burst);

  bool enabled() const { return m_perSecond > 0; }
  // Seconds until `address` may act again, rounded up; 0 when it may now.
  // Takes nothing.
  int waitSeconds(std::string_view address, Clock::time_point now = Clock::now());
  // Takes one action's token when there is one; returns waitSeconds when not.
  int take(std::string_view address, Clock::time_point now = Clock::now());
  // Takes one token even when that leaves the bucket in debt, for an action
  // that already happened.
  void charge(std::string_view address, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point updated;
  };
  struct alignas(64) Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
  };
  static constexpr std::size_t kShards = 16;
  static constexpr std::size_t kMaxAddressesPerShard = 65536;

  Shard& shardOf(std::string_view address);
  Bucket& refilled(Shard& shard, std::string_view address, Clock::time_point now);
  int secondsUntilToken(const Bucket& bucket) const;

  double m_perSecond;
  double m_burst;
  std::array<Shard, kShards> m_shards;
};

}  // namespace verbora::server
