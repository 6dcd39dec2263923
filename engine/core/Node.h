#pragma once
// A node of the scene tree: a named rectangle placed in its parent by a rect
// transform, carrying components.
//
// Ownership: a node owns its children and its components (std::unique_ptr);
// the root of the tree is the Engine's canvas. A node keeps a plain pointer
// to its parent and to the Engine. Nodes are created with Node::createChild,
// Engine::createNode or a Template, and go away only through destroy(), which
// takes effect at the end of the frame; keep a NodeHandle, not a pointer,
// across frames.
//
// Rect transform (the model of a UI rectangle). All values are in the
// parent's local units; y grows upwards. With the parent's rect of size P
// (its lower-left corner at -parentPivot * P in parent-local coordinates):
//   size           = (anchorMax - anchorMin) * P + sizeDelta
//   localPosition  = -parentPivot * P + lerp(anchorMin, anchorMax, pivot) * P + anchoredPosition
//   offsetMin      = anchoredPosition - pivot * sizeDelta          (lower-left edge vs. anchorMin)
//   offsetMax      = anchoredPosition + (1 - pivot) * sizeDelta    (upper-right edge vs. anchorMax)
// The node's local space has its origin at its pivot; its rect there is
// (-pivot * size, size). The local matrix is translate(localPosition) *
// rotate(rotation) * scale(localScale); world = parent world * local.
//
// Resolved values (size, local position, matrices, accumulated alpha) are
// cached and brought up to date by the layout pass; a getter called while
// anything is out of date runs that pass first, so reads are always current.
// An unchanged tree skips the pass entirely.
//
// Main thread only. The tree must not be restructured by the renderer.

#include "engine/core/Geometry.h"
#include "engine/core/Handle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace verbora::engine {

class Component;
class Engine;

using NodeId = std::uint64_t;

// How setParent treats the node's placement.
enum class KeepWorld { No, Yes };

class Node {
 public:
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node();

  // ---- Identity -------------------------------------------------------
  // Unique for the engine's life; also the owner id of this node's tweens.
  NodeId id() const { return m_id; }
  const std::string& name() const { return m_name; }
  void setName(std::string name) { m_name = std::move(name); }
  const std::string& tag() const { return m_tag; }
  void setTag(std::string tag) { m_tag = std::move(tag); }
  bool compareTag(std::string_view tag) const { return m_tag == tag; }
  Engine& engine() const { return *m_engine; }
  // A weak handle to this node.
  NodeHandle handle() const { return NodeHandle(m_anchor); }

  // ---- Hierarchy ------------------------------------------------------
  // The parent, or nullptr for the canvas.
  Node* parent() const { return m_parent; }
  std::size_t childCount() const { return m_children.size(); }
  // The i-th child in sibling (draw) order; i < childCount().
  Node& child(std::size_t i) const { return *m_children[i]; }
  // Creates an active child at the end of the sibling list, with anchors and
  // pivot at the centre and a zero size.
  Node& createChild(std::string name);
  // Moves this node under `newParent` (last sibling). With KeepWorld::Yes the
  // world position, rotation and scale are kept (as far as the new parent's
  // transform allows); otherwise the rect transform values are kept.
  // Refuses (returns false) to move a node under itself or its descendants.
  bool setParent(Node& newParent, KeepWorld keep = KeepWorld::No);
  // True when `ancestor` is this node or one of its ancestors.
  bool isChildOf(const Node& ancestor) const;
  // Index among the parent's children (0 for the canvas).
  int siblingIndex() const;
  // Moves this node to `index` among its siblings, clamped to the range.
  void setSiblingIndex(int index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();
  // The first descendant with this name, depth first in sibling order (this
  // node excluded), or nullptr; valid until the end of the frame.
  Node* findChild(std::string_view name) const;
  // The direct child with this name, or nullptr.
  Node* findDirectChild(std::string_view name) const;
  // Follows a path of names separated by '/' from this node through direct
  // children ("Panel/Title"), or nullptr.
  Node* findPath(std::string_view path) const;

  // ---- Activity -------------------------------------------------------
  bool activeSelf() const { return m_activeSelf; }
  // True when this node and all its ancestors are active.
  bool activeInHierarchy() const { return m_activeInHierarchy; }
  // Activates or deactivates; components under it receive onEnable/onDisable
  // at once as their activeInHierarchy changes.
  void setActive(bool active);

  // ---- Rect transform (see the type comment for the model) -------------
  Vec2 anchorMin() const { return m_anchorMin; }
  Vec2 anchorMax() const { return m_anchorMax; }
  Vec2 pivot() const { return m_pivot; }
  Vec2 anchoredPosition() const { return m_anchoredPosition; }
  Vec2 sizeDelta() const { return m_sizeDelta; }
  Vec2 offsetMin() const { return m_anchoredPosition - m_pivot.scaled(m_sizeDelta); }
  Vec2 offsetMax() const { return m_anchoredPosition + (Vec2{1, 1} - m_pivot).scaled(m_sizeDelta); }
  void setAnchorMin(Vec2 v);
  void setAnchorMax(Vec2 v);
  // Sets both anchors to the same point.
  void setAnchors(Vec2 point) {
    setAnchorMin(point);
    setAnchorMax(point);
  }
  void setAnchors(Vec2 min, Vec2 max) {
    setAnchorMin(min);
    setAnchorMax(max);
  }
  // Changes the pivot; the rect stays where it is (as in an editor).
  void setPivot(Vec2 v);
  void setAnchoredPosition(Vec2 v);
  void setSizeDelta(Vec2 v);
  // Moves the lower-left / upper-right edge, keeping the other edge.
  void setOffsetMin(Vec2 v);
  void setOffsetMax(Vec2 v);
  // Anchors to the full parent rect with the given insets (offsets).
  void stretchToParent(const Insets& insets = {});
  // Sets sizeDelta so that the resolved size becomes `size` with the current anchors.
  void setSize(Vec2 size);
  // Resolved size of the rect.
  Vec2 size() const;
  // The rect in local coordinates: (-pivot * size, size).
  Rect rect() const;

  // Position of the pivot in the parent's local space (see the model).
  Vec2 localPosition() const;
  // Changes anchoredPosition so that localPosition becomes `p`.
  void setLocalPosition(Vec2 p);
  Vec2 localScale() const { return m_localScale; }
  void setLocalScale(Vec2 s);
  void setLocalScale(double uniform) { setLocalScale({uniform, uniform}); }
  // Rotation about the pivot, in degrees, counter-clockwise.
  double rotation() const { return m_rotation; }
  void setRotation(double degrees);

  // World position of the pivot.
  Vec2 worldPosition() const;
  // Moves the node so that its pivot lands on world point `p`.
  void setWorldPosition(Vec2 p);
  // Local-to-world matrix (valid until the tree next changes).
  const Affine& worldMatrix() const;
  // Local-to-parent matrix.
  const Affine& localMatrix() const;
  Vec2 localToWorld(Vec2 local) const { return worldMatrix().apply(local); }
  Vec2 worldToLocal(Vec2 world) const { return worldMatrix().inverse().apply(world); }
  // The rect's corners in world space, CCW from the lower-left.
  Quad worldQuad() const;
  // Axis-aligned world bounds of the rect.
  Rect worldRect() const { return worldQuad().bounds(); }
  // World-space centre of the rect.
  Vec2 worldCenter() const { return localToWorld(rect().center()); }

  // ---- Group properties -----------------------------------------------
  // Opacity multiplier for this node and its subtree (like a canvas group).
  double alpha() const { return m_alpha; }
  void setAlpha(double alpha);
  // Product of the alphas of this node and its ancestors.
  double worldAlpha() const;
  // When true the renderer clips the subtree to this node's rect and pointer
  // hits outside it are ignored (a scroll view's viewport).
  bool clipsChildren() const { return m_clipsChildren; }
  void setClipsChildren(bool clip) { m_clipsChildren = clip; }
  // When false, this subtree ignores pointer hits.
  bool blocksRaycasts() const { return m_blocksRaycasts; }
  void setBlocksRaycasts(bool blocks) { m_blocksRaycasts = blocks; }

  // ---- Components -----------------------------------------------------
  // Creates a component, calls its awake() and, when the node is active in
  // the hierarchy, its onEnable(); start() runs before its first update.
  template <class T, class... Args>
  T& addComponent(Args&&... args);
  // The first component of type T (or derived), or nullptr.
  template <class T>
  T* getComponent() const;
  // The first T on this node or a descendant, depth first; inactive nodes
  // are skipped unless `includeInactive`.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  // The first T on this node or an ancestor.
  template <class T>
  T* getComponentInParent() const;
  // Appends every T on this node and its descendants to `out`.
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  std::size_t componentCount() const { return m_components.size(); }
  Component& component(std::size_t i) const { return *m_components[i]; }

  // ---- Destruction ----------------------------------------------------
  // Destroys this node and its subtree at the end of the frame: onDisable
  // (for enabled components of an active node) and onDestroy run then,
  // children's before their parent's. Until then the node is alive.
  void destroy();
  // Destroys every child at the end of the frame.
  void destroyChildren();
  // True once destroy() was called on it or an ancestor.
  bool isDestroying() const;

  // ---- Engine internals -----------------------------------------------
  // The children in sibling (draw) order, for walking the tree; valid until
  // the tree next changes.
  const std::vector<std::unique_ptr<Node>>& children() const { return m_children; }

 private:
  friend class Engine;
  friend class Component;
  Node(Engine& engine, Node* parent, std::string name);

  Component& attach(std::unique_ptr<Component> component, unsigned flags);
  void markDirty();
  void propagateActive(bool parentActive);
  // Brings the cached values up to date from the parent chain (lazily, for
  // getters between layout passes).
  void ensureResolved() const;
  // Computes the cached values from the parent's (already current) ones.
  void resolveFromParent();
  template <class T>
  static void collect(const Node& node, std::vector<T*>& out, bool includeInactive);

  Engine* m_engine;
  Node* m_parent;
  NodeId m_id;
  std::string m_name;
  std::string m_tag;
  std::shared_ptr<detail::NodeAnchor> m_anchor;
  std::vector<std::unique_ptr<Node>> m_children;
  std::vector<std::unique_ptr<Component>> m_components;

  Vec2 m_anchorMin{0.5, 0.5};
  Vec2 m_anchorMax{0.5, 0.5};
  Vec2 m_pivot{0.5, 0.5};
  Vec2 m_anchoredPosition;
  Vec2 m_sizeDelta;
  Vec2 m_localScale{1, 1};
  double m_rotation = 0.0;
  double m_alpha = 1.0;

  // Resolved by the layout pass.
  Vec2 m_size;
  Vec2 m_localPosition;
  Affine m_localMatrix;
  Affine m_worldMatrix;
  double m_worldAlpha = 1.0;
  std::uint64_t m_resolvedEpoch = 0;

  bool m_activeSelf = true;
  bool m_activeInHierarchy = true;
  bool m_clipsChildren = false;
  bool m_blocksRaycasts = true;
  bool m_destroyRequested = false;
  bool m_keptAcrossScenes = false;
};

}  // namespace verbora::engine

#include "engine/core/Component.h"

namespace verbora::engine {

template <class T, class... Args>
T& Node::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "addComponent takes a Component type");
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  static_cast<Component&>(ref).bindHandlers(ref);
  attach(std::move(owned), Component::flagsFor<T>());
  return ref;
}

template <class T>
T* Node::getComponent() const {
  for (const auto& c : m_components) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
T* Node::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !m_activeInHierarchy) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (const auto& child : m_children) {
    if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
T* Node::getComponentInParent() const {
  for (const Node* n = this; n; n = n->m_parent) {
    if (T* t = n->getComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
void Node::collect(const Node& node, std::vector<T*>& out, bool includeInactive) {
  if (!includeInactive && !node.m_activeInHierarchy) return;
  for (const auto& c : node.m_components) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  for (const auto& child : node.m_children) collect(*child, out, includeInactive);
}

template <class T>
void Node::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  collect(*this, out, includeInactive);
}

template <class T>
T* Component::getComponent() const {
  return m_node->getComponent<T>();
}

template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
  return m_node->getComponentInChildren<T>(includeInactive);
}

}  // namespace verbora::engine
