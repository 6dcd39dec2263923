#pragma once
// The delay before the next resend of a failed update: it starts short and
// doubles up to a cap, so a server that is down or overloaded is not hit in
// a hot loop, while a short outage still heals within a second.
//
// A plain value owned by the update it paces; not thread-safe.

namespace verbora {

class RetryBackoff {
public:
  static constexpr double kFirstDelaySeconds = 0.5;
  static constexpr double kMaximumDelaySeconds = 30.0;

  // The delay to wait before the next attempt; each call doubles the next
  // one, up to kMaximumDelaySeconds.
  double nextDelay();

  // Number of delays handed out so far.
  int attempts() const { return m_attempts; }

private:
  double m_nextDelay = kFirstDelaySeconds;
  int m_attempts = 0;
};

}  // namespace verbora
