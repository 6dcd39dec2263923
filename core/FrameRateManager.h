#pragma once
// FrameRateManager: holds the game at TargetFrameRate frames per second.
//
// The window loop paces frames itself, sleeping until each frame's deadline
// (engine/gfx FramePacer) at the engine clock's target frame rate, so this
// component only sets that target once before the first frame. No busy wait
// is involved anywhere: the main thread sleeps between frames.
//
// One per run, in the start-up scene. Main thread only.

#include "engine/core/Component.h"

namespace verbora {

class FrameRateManager : public engine::Component {
 public:
  // Upper bound on the target; TargetFrameRate above it is capped.
  int MaxRate = 9999;
  double TargetFrameRate = 60.0;

  // The frame rate handed to the engine: TargetFrameRate rounded, at most
  // MaxRate; 0 (unpaced) for a target of 0 or less.
  int effectiveFrameRate() const;

 protected:
  void start() override;
};

}  // namespace verbora
