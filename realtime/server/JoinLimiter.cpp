/*
 * Charges one attempt to an address's bucket, with pruning, lookup and take under a single lock.
 */
#include "realtime/server/JoinLimiter.h"

#include <iterator>

namespace verbora::realtime {

bool JoinLimiter::tryAttempt(const std::string& address) {
  std::lock_guard lock(m_mutex);
  auto now = TokenBucket::Clock::now();
  if (m_buckets.size() >= kPruneAt) {
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
      it = it->second.isFull(now) ? m_buckets.erase(it) : std::next(it);
    }
  }
  // An address already present keeps its bucket and its spent tokens.
  auto [it, added] = m_buckets.try_emplace(address, m_rate, m_burst);
  return it->second.take(now);
}

}  // namespace verbora::realtime
