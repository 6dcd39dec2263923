#pragma once
// A handle to one tween in a TweenRunner, with the fluent settings.
//
// A Tween is a small value (runner pointer + id). Settings apply to a tween
// that is still alive and are ignored on a dead one, so a handle can be kept
// and used after its tween ended. The runner (owned by the Engine) must
// outlive the handle, which holds for every handle kept by game code.
//
//   tween::moveLocal(cell, target, 0.3).setEase(Ease::OutBack).onComplete([&] { ... });
//
// Main thread only.

#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>

namespace verbora::engine {

class TweenRunner;

enum class LoopMode {
  Restart,  // each loop starts again from the start value
  Yoyo,     // every other loop runs backwards
};

class Tween {
 public:
  Tween() = default;
  Tween(TweenRunner* runner, std::uint64_t id) : m_runner(runner), m_id(id) {}

  // Sets the easing curve (default OutQuad).
  Tween& setEase(Ease ease, int flashCount = 1);
  // Waits `seconds` before starting; the start value is read when it starts.
  Tween& setDelay(double seconds);
  // Runs `count` times (-1 = forever) in the given mode.
  Tween& setLoops(int count, LoopMode mode = LoopMode::Restart);
  // Counts on unscaled time, so it runs while the game's time scale is 0.
  Tween& setIgnoreTimeScale(bool ignore = true);
  // Called once when the tween reaches its end (after the last loop); never
  // called when the tween is killed or its target vanished.
  Tween& onComplete(std::function<void()> fn);
  // Called after each step with the tween applied.
  Tween& onUpdate(std::function<void()> fn);

  // Stops the tween where it is; with `complete` it first jumps to the end
  // value and runs onComplete. Safe on a dead tween and from its own callbacks.
  void kill(bool complete = false);
  // True while the tween is alive (waiting on its delay or running).
  bool isActive() const;
  // True once the tween ended, was killed or never existed; lets a task
  // `co_await` a tween.
  bool isDone() const { return !isActive(); }
  // Time since start (excluding delay), in the tween's own clock.
  double elapsed() const;

  std::uint64_t id() const { return m_id; }
  explicit operator bool() const { return isActive(); }

 private:
  TweenRunner* m_runner = nullptr;
  std::uint64_t m_id = 0;
};

}  // namespace verbora::engine
