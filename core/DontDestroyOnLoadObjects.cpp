#include "core/DontDestroyOnLoadObjects.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace verbora {

void DontDestroyOnLoadObjects::start() {
  engine().keepAcrossScenes(node());
  // Nothing to do per frame once the node is marked.
  setFrameCalls(FrameCalls::None);
}

}  // namespace verbora
