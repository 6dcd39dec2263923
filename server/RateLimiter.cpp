/*
 * Refills token buckets lazily: no timer runs, and a bucket's tokens are brought up to date only
 * when its address is looked up. Each public call returns early when the limiter is off, then
 * picks the shard by hash, locks it, and works on the refilled bucket until it returns.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace verbora::server {

// A negative rate becomes 0, which turns the limiter off. Burst is at least 1, since a smaller cap
// could never hold the whole token an action needs.
RateLimiter::RateLimiter(double perSecond, double burst)
    : m_perSecond(std::max(0.0, perSecond)), m_burst(std::max(1.0, burst)) {}

RateLimiter::Shard& RateLimiter::shardOf(std::string_view address) {
  return m_shards[std::hash<std::string_view>{}(address) % kShards];
}

// The caller must hold the shard's mutex for as long as it uses the returned reference, because
// another call may erase the bucket.
RateLimiter::Bucket& RateLimiter::refilled(Shard& shard, std::string_view address,
                                           Clock::time_point now) {
  auto found = shard.buckets.find(std::string(address));
  if (found == shard.buckets.end()) {
    if (shard.buckets.size() >= kMaxAddressesPerShard) {
      // Forget the addresses whose buckets are full again: they are as
      // good as new.
      std::erase_if(shard.buckets, [&](const auto& entry) {
        const Bucket& bucket = entry.second;
        return bucket.tokens +
                   std::chrono::duration<double>(now - bucket.updated).count() * m_perSecond >=
               m_burst;
      });
      if (shard.buckets.size() >= kMaxAddressesPerShard) shard.buckets.clear();
    }
    found = shard.buckets.emplace(std::string(address), Bucket{m_burst, now}).first;
  }
  Bucket& bucket = found->second;
  double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
  // `now` is read before the lock is taken, so it can be older than `updated`; such a call adds
  // nothing and leaves the time alone.
  if (elapsed > 0) {
    bucket.tokens = std::min(m_burst, bucket.tokens + elapsed * m_perSecond);
    bucket.updated = now;
  }
  return bucket;
}

int RateLimiter::secondsUntilToken(const Bucket& bucket) const {
  if (bucket.tokens >= 1) return 0;
  // With 0.25 tokens at 0.5 per second, 0.75 / 0.5 = 1.5 rounds up to 2. Callers check enabled()
  // first, so the divisor is above 0.
  return std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / m_perSecond)));
}

int RateLimiter::waitSeconds(std::string_view address, Clock::time_point now) {
  if (!enabled()) return 0;
  Shard& shard = shardOf(address);
  std::lock_guard lock(shard.mutex);
  return secondsUntilToken(refilled(shard, address, now));
}

int RateLimiter::take(std::string_view address, Clock::time_point now) {
  if (!enabled()) return 0;
  Shard& shard = shardOf(address);
  std::lock_guard lock(shard.mutex);
  Bucket& bucket = refilled(shard, address, now);
  int wait = secondsUntilToken(bucket);
  if (wait == 0) bucket.tokens -= 1;
  return wait;
}

void RateLimiter::charge(std::string_view address, Clock::time_point now) {
  if (!enabled()) return;
  Shard& shard = shardOf(address);
  std::lock_guard lock(shard.mutex);
  refilled(shard, address, now).tokens -= 1;
}

}  // namespace verbora::server
