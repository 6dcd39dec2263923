#pragma once
// Frame time as game code reads it: scaled and unscaled deltas, game time,
// real time, the frame count, the time scale and the target frame rate.
//
// Owned by the Engine, which advances it once at the start of every frame;
// tests advance it by handing chosen deltas to Engine::frame, so time is
// entirely virtual in headless runs. Main thread only.

#include <cstdint>

namespace verbora::engine {

class FrameClock {
 public:
  // Starts a frame that lasted `unscaledDelta` seconds of real time.
  void beginFrame(double unscaledDelta);

  // Scaled seconds of the current frame (unscaled delta x time scale,
  // after the optional clamp).
  double deltaTime() const { return m_delta; }
  // Real seconds of the current frame.
  double unscaledDeltaTime() const { return m_unscaledDelta; }
  // Scaled seconds since the engine started, including this frame.
  double time() const { return m_time; }
  // Real seconds since the engine started, including this frame.
  double realtime() const { return m_realtime; }
  // Frames begun so far; 1 during the first frame.
  std::uint64_t frameCount() const { return m_frameCount; }

  // Multiplier from real to game time (1 = normal, 0 = paused).
  double timeScale() const { return m_timeScale; }
  // Negative values are taken as 0.
  void setTimeScale(double scale) { m_timeScale = scale < 0 ? 0 : scale; }

  // Frames per second the window loop aims for; 0 or less means unlimited.
  int targetFrameRate() const { return m_targetFrameRate; }
  void setTargetFrameRate(int fps) { m_targetFrameRate = fps; }

  // Longest real delta a single frame counts (0 = no limit), so that a stall
  // (a window drag, a breakpoint) does not jump every timer at once.
  double maximumDeltaTime() const { return m_maximumDelta; }
  void setMaximumDeltaTime(double seconds) { m_maximumDelta = seconds; }

 private:
  double m_delta = 0.0;
  double m_unscaledDelta = 0.0;
  double m_time = 0.0;
  double m_realtime = 0.0;
  std::uint64_t m_frameCount = 0;
  double m_timeScale = 1.0;
  int m_targetFrameRate = 60;
  double m_maximumDelta = 0.0;
};

}  // namespace verbora::engine
