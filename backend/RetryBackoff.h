#pragma once
// The wait before the next try of anything sent to the server: it starts
// short and doubles up to a cap, so a server that is down, overloaded or
// answering errors is never hit in a hot loop, while a short outage still
// heals within a second or two. Each wait is drawn between half and all of
// the current step ("equal jitter"), so many clients that lost the server
// at the same moment do not come back in step.
//
// A plain value owned by the retry loop it paces; not thread-safe.

#include <cstdint>
#include <random>

namespace verbora {

class RetryBackoff {
 public:
  static constexpr double kFirstDelaySeconds = 1.0;
  static constexpr double kMaximumDelaySeconds = 30.0;

  // Steps from `first` doubling to `maximum`; the jitter is drawn from the
  // system's random source.
  explicit RetryBackoff(double first = kFirstDelaySeconds, double maximum = kMaximumDelaySeconds);
  // The same with a fixed jitter seed (tests).
  RetryBackoff(double first, double maximum, std::uint32_t seed);

  // The wait before the next attempt, in [step/2, step]; each call doubles
  // the step, up to the maximum.
  double nextDelay();
  // Back to the first step, after a success.
  void reset();

  // Waits handed out since the last reset.
  int attempts() const { return m_attempts; }

 private:
  double m_first;
  double m_maximum;
  double m_step;
  int m_attempts = 0;
  std::minstd_rand m_jitter;
};

}  // namespace verbora
