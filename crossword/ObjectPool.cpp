/*
 * Hands out view nodes and takes them back, making new ones only when none is free. An object
 * counts as free simply when it is inactive, so deactivating one elsewhere also makes it available
 * to GetObject.
 */
#include "crossword/ObjectPool.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace verbora::Tessarel {

ObjectPool::ObjectPool(Factory factory, int initialCount, engine::Node& parent)
    : m_factory(std::move(factory)), m_parent(parent.handle()) {
  for (int i = 0; i < initialCount; ++i) make().setActive(false);
}

engine::Node& ObjectPool::make() {
  engine::Node& object = m_factory(*m_parent);
  m_objects.push_back(object.handle());
  return object;
}

engine::Node& ObjectPool::GetObject(engine::Node& parent) {
  // Drops handles to nodes that are gone or being destroyed, because the loop below dereferences
  // every handle unchecked.
  std::erase_if(m_objects, [](const engine::NodeHandle& h) { return !h || h->isDestroying(); });
  for (const engine::NodeHandle& handle : m_objects) {
    if (!handle->activeSelf()) {
      handle->setParent(parent);
      handle->setActive(true);
      return *handle;
    }
  }
  engine::Node& object = make();
  object.setParent(parent);
  object.setActive(true);
  return object;
}

void ObjectPool::ReturnAllObjectsToPool() {
  engine::Node* parent = m_parent.get();
  for (const engine::NodeHandle& handle : m_objects) {
    if (!handle) continue;
    // Runs even when the pool's parent no longer exists; the object is then free but stays where
    // it is.
    handle->setActive(false);
    if (parent) handle->setParent(*parent);
  }
}

std::size_t ObjectPool::size() const {
  return static_cast<std::size_t>(std::count_if(
      m_objects.begin(), m_objects.end(), [](const engine::NodeHandle& h) { return bool(h); }));
}

}  // namespace verbora::Tessarel
