#pragma once
// A token bucket: `rate` tokens a second up to `burst`, one taken per act.
//
// A plain value with no lock; its owner serialises access (a session on its
// own thread, the JoinLimiter under its lock).

#include <algorithm>
#include <chrono>

namespace verbora::realtime {

class TokenBucket {
 public:
  using Clock = std::chrono::steady_clock;

  TokenBucket() = default;
  TokenBucket(double rate, double burst)
      : m_rate(rate), m_burst(burst), m_tokens(burst), m_at(Clock::now()) {}

  // Takes one token if there is one; false (nothing taken) otherwise.
  bool take(Clock::time_point now = Clock::now()) {
    refill(now);
    if (m_tokens < 1) return false;
    m_tokens -= 1;
    return true;
  }

  // True when the bucket has refilled completely, so forgetting it loses
  // nothing.
  bool isFull(Clock::time_point now = Clock::now()) {
    refill(now);
    return m_tokens >= m_burst;
  }

 private:
  void refill(Clock::time_point now) {
    double seconds = std::chrono::duration<double>(now - m_at).count();
    m_at = now;
    m_tokens = std::min(m_burst, m_tokens + seconds * m_rate);
  }

  double m_rate = 1;
  double m_burst = 1;
  double m_tokens = 0;
  Clock::time_point m_at{};
};

}  // namespace verbora::realtime
