#pragma once
// Bounds how fast one network address may try room codes.
//
// A room code is six digits, so a guesser who may try codes freely finds
// rooms that were never shared with it. Every create and join attempt takes
// a token from its connection's bucket (in the Session) and from its
// address's bucket here, so opening more connections does not buy more
// guesses. Shared by every I/O thread; each call takes the lock.

#include "realtime/server/TokenBucket.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace verbora::realtime {

class JoinLimiter {
 public:
  JoinLimiter(double ratePerSecond, double burst) : m_rate(ratePerSecond), m_burst(burst) {}

  // Takes one attempt for `address`; false when its bucket is empty.
  bool tryAttempt(const std::string& address);

 private:
  // Addresses whose bucket has refilled are forgotten once the table is
  // this large, so a spread of addresses cannot grow it without end.
  static constexpr std::size_t kPruneAt = 10000;

  const double m_rate;
  const double m_burst;
  std::mutex m_mutex;
  std::unordered_map<std::string, TokenBucket> m_buckets;
};

}  // namespace verbora::realtime
