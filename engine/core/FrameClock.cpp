/*
 * Clamps the real delta before scaling it: a 0.5 s stall under a 0.1 limit at half speed adds
 * 0.05.
 */
#include "engine/core/FrameClock.h"

#include <algorithm>

namespace verbora::engine {

void FrameClock::beginFrame(double unscaledDelta) {
  double delta = std::max(0.0, unscaledDelta);
  if (m_maximumDelta > 0) delta = std::min(delta, m_maximumDelta);
  m_unscaledDelta = delta;
  m_delta = delta * m_timeScale;
  m_time += m_delta;
  m_realtime += delta;
  ++m_frameCount;
}

}  // namespace verbora::engine
