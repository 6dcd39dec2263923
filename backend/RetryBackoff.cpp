/*
 * Hands out retry waits as a random share of a step that doubles until it reaches a cap.
 */
#include "backend/RetryBackoff.h"

#include <algorithm>

namespace verbora {

RetryBackoff::RetryBackoff(double first, double maximum)
    : RetryBackoff(first, maximum, std::random_device{}()) {}

// m_maximum and m_step are computed from m_first, so m_first must stay declared before them.
RetryBackoff::RetryBackoff(double first, double maximum, std::uint32_t seed)
    : m_first(std::max(first, 0.001)),
      m_maximum(std::max(maximum, m_first)),
      m_step(m_first),
      m_jitter(seed) {}

double RetryBackoff::nextDelay() {
  const double step = m_step;
  // With 1 and 30 the steps run 1, 2, 4, 8, 16, 30, 30.
  m_step = std::min(m_step * 2.0, m_maximum);
  ++m_attempts;
  std::uniform_real_distribution<double> share(0.5, 1.0);
  return step * share(m_jitter);
}

void RetryBackoff::reset() {
  m_step = m_first;
  m_attempts = 0;
}

}  // namespace verbora
