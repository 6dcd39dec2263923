#pragma once
// ObjectPool: reuses view nodes made from a template so that starting a
// level allocates only when it needs more objects than any earlier one.
// Objects live in the scene tree (the tree owns them); the pool keeps weak
// handles to the ones it made. Free objects are inactive children of the
// pool's parent. Main thread only.

#include "engine/core/Handle.h"

#include <functional>
#include <string>
#include <vector>

namespace verbora::engine {
class Node;
}

namespace verbora::Tessarel {

class ObjectPool {
 public:
  // Makes one object under the given parent.
  using Factory = std::function<engine::Node&(engine::Node& parent)>;

  ObjectPool() = default;
  // Creates `initialCount` inactive objects under `parent` up front.
  ObjectPool(Factory factory, int initialCount, engine::Node& parent);

  // The first free object (one is made when none is free), moved under
  // `parent` as its last child and activated. Valid for this frame; keep a
  // handle across frames.
  engine::Node& GetObject(engine::Node& parent);
  // Deactivates every object and moves it back under the pool's parent.
  void ReturnAllObjectsToPool();
  // Number of objects the pool has made (and still exist).
  std::size_t size() const;

 private:
  engine::Node& make();

  Factory m_factory;
  engine::NodeHandle m_parent;
  std::vector<engine::NodeHandle> m_objects;
};

}  // namespace verbora::Tessarel
