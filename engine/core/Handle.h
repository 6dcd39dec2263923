#pragma once
// Weak handles to nodes and components: they read as empty once the thing
// they name has been destroyed (at the end of the frame in which destroy()
// was called), so game code can keep them across frames where it would
// otherwise keep a dangling pointer.
//
// A handle shares a tiny anchor with its target; the target clears the
// anchor when it is freed. Copying a handle is cheap; dereferencing is one
// load. Main thread only.

#include <memory>

namespace verbora::engine {

class Node;
class Component;

namespace detail {
struct NodeAnchor {
  Node* node = nullptr;
};
struct ComponentAnchor {
  Component* component = nullptr;
};
}  // namespace detail

class NodeHandle {
 public:
  NodeHandle() = default;
  explicit NodeHandle(std::shared_ptr<detail::NodeAnchor> anchor) : m_anchor(std::move(anchor)) {}

  // The node, or nullptr once it is destroyed (or for an empty handle).
  Node* get() const { return m_anchor ? m_anchor->node : nullptr; }
  Node* operator->() const { return get(); }
  Node& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  // Forgets the node.
  void reset() { m_anchor.reset(); }
  // Two handles are equal when they name the same node (empty handles to
  // different destroyed nodes are still different).
  friend bool operator==(const NodeHandle& a, const NodeHandle& b) {
    return a.m_anchor == b.m_anchor;
  }

 private:
  std::shared_ptr<detail::NodeAnchor> m_anchor;
};

template <class T>
class ComponentHandle {
 public:
  ComponentHandle() = default;
  explicit ComponentHandle(std::shared_ptr<detail::ComponentAnchor> anchor)
      : m_anchor(std::move(anchor)) {}
  // Accepts a handle to a derived component type.
  template <class U>
  ComponentHandle(const ComponentHandle<U>& other) : m_anchor(other.anchor()) {
    static_assert(std::is_base_of_v<T, U>, "ComponentHandle converts only towards a base");
  }

  // The component, or nullptr once it (or its node) is destroyed.
  T* get() const {
    return m_anchor && m_anchor->component ? static_cast<T*>(m_anchor->component) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { m_anchor.reset(); }
  const std::shared_ptr<detail::ComponentAnchor>& anchor() const { return m_anchor; }
  friend bool operator==(const ComponentHandle& a, const ComponentHandle& b) {
    return a.m_anchor == b.m_anchor;
  }

 private:
  std::shared_ptr<detail::ComponentAnchor> m_anchor;
};

}  // namespace verbora::engine
