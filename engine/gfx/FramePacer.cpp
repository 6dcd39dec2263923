/*
 * Paces a loop by sleeping to a steady-clock deadline that moves on by one period per frame.
 */
#include "engine/gfx/FramePacer.h"

#include <thread>

namespace verbora::gfx {

FramePacer::FramePacer(int framesPerSecond)
    : m_fps(0), m_period(), m_deadline(Clock::now()), m_frameStart(m_deadline) {
  setFrameRate(framesPerSecond);
}

void FramePacer::setFrameRate(int framesPerSecond) {
  m_fps = framesPerSecond > 0 ? framesPerSecond : 0;
  m_period =
      m_fps > 0
          ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / m_fps))
          : Clock::duration::zero();
  // Counted from the current frame's start, so a new rate already applies to it.
  m_deadline = m_frameStart + m_period;
}

double FramePacer::waitForNextFrame() {
  Clock::time_point now = Clock::now();
  if (m_fps > 0) {
    // At 50 fps, waking 1 ms late still moves the deadline by exactly 20 ms, so small delays do
    // not add up.
    if (now < m_deadline) {
      std::this_thread::sleep_until(m_deadline);
      now = Clock::now();
    }
    // A stall of more than a frame restarts the cadence from now.
    m_deadline = now - m_deadline > m_period ? now + m_period : m_deadline + m_period;
  }
  double delta = std::chrono::duration<double>(now - m_frameStart).count();
  m_frameStart = now;
  return delta;
}

}  // namespace verbora::gfx
