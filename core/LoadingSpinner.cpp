#include "core/LoadingSpinner.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace verbora {

void LoadingSpinner::update() {
  node().setRotation(node().rotation() + engine().clock().deltaTime() * spped);
}

}  // namespace verbora
