#pragma once
// DontDestroyOnLoadObjects: the keep-across-scenes marker. Once before its
// first frame it asks the engine to keep its node (with the node's subtree)
// when another scene loads; the start-up scene puts it on the objects of the
// long-lived services. Main thread only.

#include "engine/core/Component.h"

namespace verbora {

class DontDestroyOnLoadObjects : public engine::Component {
 protected:
  void start() override;
};

}  // namespace verbora
