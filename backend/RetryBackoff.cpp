#include "backend/RetryBackoff.h"

#include <algorithm>

namespace verbora {

double RetryBackoff::nextDelay() {
  const double delay = m_nextDelay;
  m_nextDelay = std::min(m_nextDelay * 2.0, kMaximumDelaySeconds);
  ++m_attempts;
  return delay;
}

}  // namespace verbora
