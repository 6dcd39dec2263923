/*
 * Rounds and caps the configured frame rate, hands it to the engine clock once, then gives up its
 * per-frame calls.
 */
#include "core/FrameRateManager.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace verbora {

int FrameRateManager::effectiveFrameRate() const {
  if (TargetFrameRate <= 0) return 0;
  return std::min(MaxRate, static_cast<int>(std::lround(TargetFrameRate)));
}

void FrameRateManager::start() {
  engine().clock().setTargetFrameRate(effectiveFrameRate());
  setFrameCalls(FrameCalls::None);
}

}  // namespace verbora
