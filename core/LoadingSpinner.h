#pragma once
// LoadingSpinner: turns its node about the viewing axis at `spped` degrees
// per second of game time, for busy indicators. With `stepDegrees` set it
// turns in ticks of that size, so a screen that only waits is redrawn a few
// times a second rather than every frame; it holds still while the error
// panel is up, when nothing is under way. Main thread only.

#include "engine/core/Component.h"

namespace verbora {

class LoadingSpinner : public engine::Component {
 public:
  double spped = 5.0;        // degrees per second, counter-clockwise
  double stepDegrees = 0.0;  // 0: smooth; else the rotation moves in ticks of this size

 protected:
  void update() override;

 private:
  double m_angle = 0.0;
  bool m_started = false;
};

}  // namespace verbora
