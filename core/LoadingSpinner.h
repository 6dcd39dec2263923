#pragma once
// LoadingSpinner: turns its node about the viewing axis at `spped` degrees
// per second of game time, for busy indicators. Main thread only.

#include "engine/core/Component.h"

namespace verbora {

class LoadingSpinner : public engine::Component {
 public:
  double spped = 5.0;  // degrees per second, counter-clockwise

 protected:
  void update() override;
};

}  // namespace verbora
