#pragma once
// Runs every tween of the game; owned by the Engine and advanced in the
// update phase after components and scheduled calls.
//
// A tween is a TweenTrack (what to animate) plus timing: duration, delay,
// ease, loops. The runner knows nothing of nodes: each tween carries an owner
// id (the node it animates) so that killing a node's tweens and dropping the
// tweens of a destroyed node is one call, and the track itself reports when
// its target vanished, in which case the tween stops silently (no callback).
//
// Killing marks a tween; the runner frees it on its next pass, so kills from
// inside callbacks (including a tween killing itself) are safe. A tween
// created during a pass takes its first step in the next pass.
//
// Main thread only.

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace verbora::engine {

using TweenOwner = std::uint64_t;

// What a tween animates. `begin` is called once when the tween starts (after
// its delay), to read the start value; `apply` with eased progress (which may
// overshoot 0..1 for Back/Elastic curves) and linear progress in 0..1.
class TweenTrack {
 public:
  virtual ~TweenTrack() = default;
  virtual void begin() {}
  virtual void apply(double eased, double linear) = 0;
  // False once the target is gone; the tween then ends without callbacks.
  virtual bool isTargetAlive() const { return true; }
};

class TweenRunner {
 public:
  TweenRunner() = default;
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;

  // Starts a tween of `duration` seconds (0 = applies the end at the first
  // step) owned by `owner` (0 = no owner).
  Tween start(TweenOwner owner, double duration, std::unique_ptr<TweenTrack> track);
  // A value tween from `from` to `to` calling `setter` each step.
  Tween startValue(TweenOwner owner, double from, double to, double duration,
                   std::function<void(double)> setter);

  // Kills every tween of the owner (no callbacks unless `complete`).
  void killOwner(TweenOwner owner, bool complete = false);
  // Number of live tweens of the owner.
  std::size_t countOwner(TweenOwner owner) const;
  // Number of live tweens.
  std::size_t activeCount() const;
  // Kills everything without callbacks.
  void clear();

  // Advances every live tween; `scaledDelta` for normal tweens, `unscaledDelta`
  // for those that ignore the time scale.
  void advance(double scaledDelta, double unscaledDelta);

  // The generator used by shakes; seed it for repeatable tests.
  std::mt19937& random() { return m_random; }

 private:
  friend class Tween;
  struct Entry {
    std::uint64_t id;
    TweenOwner owner;
    std::unique_ptr<TweenTrack> track;
    double duration;
    double delay = 0.0;
    double elapsed = 0.0;  // includes the delay
    Ease ease = Ease::OutQuad;
    int flashCount = 1;
    int loops = 1;
    int loopsDone = 0;
    LoopMode loopMode = LoopMode::Restart;
    bool ignoreTimeScale = false;
    bool started = false;
    bool dead = false;
    bool fresh = true;  // created during the current pass
    std::function<void()> complete;
    std::function<void()> update;
  };

  Entry* find(std::uint64_t id);
  const Entry* find(std::uint64_t id) const;
  void step(Entry& entry, double delta);
  void finish(Entry& entry, bool runCallback);

  std::vector<std::unique_ptr<Entry>> m_entries;
  std::uint64_t m_nextId = 1;
  std::mt19937 m_random{0x5eed};
  int m_depth = 0;
};

}  // namespace verbora::engine
