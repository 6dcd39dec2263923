#pragma once
// Holds a loop to a frame rate by sleeping until each frame's deadline, so a
// paced loop leaves the core idle between frames instead of spinning.
//
// Deadlines follow one another at 1/fps; a loop that fell more than a frame
// behind (a stall) starts afresh from now rather than rushing to catch up.
// Owned by the loop that calls it; one thread.

#include <chrono>

namespace verbora::gfx {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // `framesPerSecond` of 0 or less means unpaced (waitForNextFrame returns at once).
  explicit FramePacer(int framesPerSecond = 60);

  void setFrameRate(int framesPerSecond);
  int frameRate() const { return m_fps; }
  // Sleeps until the current frame's deadline and starts the next frame;
  // returns the real seconds since the previous frame started.
  double waitForNextFrame();

 private:
  int m_fps;
  Clock::duration m_period;
  Clock::time_point m_deadline;
  Clock::time_point m_frameStart;
};

}  // namespace verbora::gfx
