/*
 * Keeps a tree in which each node owns its children and components, and turns anchors, pivot,
 * scale and rotation into a size, a matrix and an alpha. Setters store a value and mark the layout
 * dirty, which raises the engine's epoch; getters of resolved values then recompute lazily, parent
 * before child, when their cached epoch is behind. Activity is instead pushed down the subtree at
 * once, running component callbacks on the way. destroy() only files a request with the engine.
 */
#include "engine/core/Node.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace verbora::engine {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

Node::Node(Engine& engine, Node* parent, std::string name)
    : m_engine(&engine),
      m_parent(parent),
      m_id(engine.allocateNodeId()),
      m_name(std::move(name)),
      m_anchor(std::make_shared<detail::NodeAnchor>(detail::NodeAnchor{this})),
      m_activeInHierarchy(parent ? parent->m_activeInHierarchy : true) {
  engine.nodeCreated();
}

Node::~Node() {
  // Children go before components so that nothing under a component's node
  // outlives it; lifecycle callbacks have already run in the engine.
  m_children.clear();
  m_components.clear();
  // Handles share this anchor, so from here on they read null; clearing it last lets destructors
  // of children and components still reach the node through a handle.
  m_anchor->node = nullptr;
  m_engine->nodeFreed();
}

// Raising one engine-wide epoch makes the cached values of the whole tree stale without visiting
// it; during the layout pass the call has no effect.
void Node::markDirty() { m_engine->markLayoutDirty(); }

// ---- Hierarchy ------------------------------------------------------------

Node& Node::createChild(std::string name) {
  m_children.push_back(std::unique_ptr<Node>(new Node(*m_engine, this, std::move(name))));
  markDirty();
  return *m_children.back();
}

bool Node::isChildOf(const Node& ancestor) const {
  for (const Node* n = this; n; n = n->m_parent) {
    if (n == &ancestor) return true;
  }
  return false;
}

bool Node::setParent(Node& newParent, KeepWorld keep) {
  // A root cannot move, and since isChildOf counts the node itself, neither self nor a descendant
  // is accepted, which would make a cycle.
  if (!m_parent || newParent.isChildOf(*this)) return false;
  Affine world = worldMatrix();
  auto& siblings = m_parent->m_children;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& c) { return c.get() == this; });
  // Ownership is taken out first, since erasing a filled slot would destroy this node.
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  m_parent = &newParent;
  newParent.m_children.push_back(std::move(self));
  markDirty();
  if (keep == KeepWorld::Yes) {
    Affine local = newParent.worldMatrix().inverse() * world;
    // Splits the matrix into scale and rotation, with the sign of a mirror carried by y: a local x
    // scale of -1 gives sx 1, sy -1 and 180 degrees, which is the same matrix. Skew, which a
    // rotated child of an unevenly scaled parent can have, is dropped.
    double sx = std::hypot(local.a, local.b);
    double sy = sx == 0 ? 0 : local.determinant() / sx;
    m_rotation = std::atan2(local.b, local.a) * 180.0 / kPi;
    m_localScale = {sx, sy};
    // Rotation and scale are written without marking dirty, so they must be set before this call,
    // which makes the first resolve under the new parent.
    setLocalPosition({local.tx, local.ty});
  }
  propagateActive(newParent.m_activeInHierarchy);
  return true;
}

int Node::siblingIndex() const {
  if (!m_parent) return 0;
  const auto& siblings = m_parent->m_children;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

void Node::setSiblingIndex(int index) {
  if (!m_parent) return;
  auto& siblings = m_parent->m_children;
  int from = siblingIndex();
  // Out-of-range indexes go to the nearest end. With A B C D, moving 1 to 3 gives A C D B, and 3
  // to 1 gives A D B C.
  int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  if (from == to) return;
  if (from < to) {
    std::rotate(siblings.begin() + from, siblings.begin() + from + 1, siblings.begin() + to + 1);
  } else {
    std::rotate(siblings.begin() + to, siblings.begin() + from, siblings.begin() + from + 1);
  }
  markDirty();
}

void Node::setAsLastSibling() {
  if (m_parent) setSiblingIndex(static_cast<int>(m_parent->m_children.size()) - 1);
}

Node* Node::findChild(std::string_view name) const {
  for (const auto& child : m_children) {
    if (child->m_name == name) return child.get();
    if (Node* found = child->findChild(name)) return found;
  }
  return nullptr;
}

Node* Node::findDirectChild(std::string_view name) const {
  for (const auto& child : m_children) {
    if (child->m_name == name) return child.get();
  }
  return nullptr;
}

// Empty parts are skipped, so "a//b" and "/a/b" both equal "a/b", and an empty path returns this
// node; a missing part ends the walk with null.
Node* Node::findPath(std::string_view path) const {
  const Node* at = this;
  while (at && !path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    at = part.empty() ? at : at->findDirectChild(part);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(at);
}

// ---- Activity ---------------------------------------------------------------

void Node::setActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  markDirty();
  propagateActive(m_parent ? m_parent->m_activeInHierarchy : true);
}

void Node::propagateActive(bool parentActive) {
  bool now = parentActive && m_activeSelf;
  // An unchanged result means the subtree already matches, so a child switched off itself shields
  // its descendants when a parent is switched on.
  if (now == m_activeInHierarchy) return;
  m_activeInHierarchy = now;
  // Callbacks may add, remove or re-toggle things; indexes and the state
  // re-check keep the walk valid and stop it once a callback reversed it.
  for (std::size_t i = 0; i < m_components.size() && m_activeInHierarchy == now; ++i) {
    Component& c = *m_components[i];
    if (now && c.m_enabled)
      c.runEnable();
    else if (!now)
      c.runDisable();
  }
  for (std::size_t i = 0; i < m_children.size() && m_activeInHierarchy == now; ++i) {
    m_children[i]->propagateActive(now);
  }
}

// ---- Rect transform -----------------------------------------------------------

void Node::setAnchorMin(Vec2 v) {
  if (v == m_anchorMin) return;
  m_anchorMin = v;
  markDirty();
}

void Node::setAnchorMax(Vec2 v) {
  if (v == m_anchorMax) return;
  m_anchorMax = v;
  markDirty();
}

void Node::setPivot(Vec2 v) {
  if (v == m_pivot) return;
  // Keep the rect in place: the pivot moves within it, so the anchored
  // position moves by the same amount.
  Vec2 s = size();
  Vec2 shift = (v - m_pivot).scaled(s);
  m_pivot = v;
  m_anchoredPosition += shift;
  markDirty();
}

void Node::setAnchoredPosition(Vec2 v) {
  if (v == m_anchoredPosition) return;
  m_anchoredPosition = v;
  markDirty();
}

void Node::setSizeDelta(Vec2 v) {
  if (v == m_sizeDelta) return;
  m_sizeDelta = v;
  markDirty();
}

// Keeps the opposite corner by reading it before any change, then rebuilds size delta and
// position: with offsetMax (-10, -10), pivot 0.5 and v (20, 30), the delta is (-30, -40) and the
// anchored position (5, 10).
void Node::setOffsetMin(Vec2 v) {
  Vec2 max = offsetMax();
  Vec2 sd = max - v;
  setSizeDelta(sd);
  setAnchoredPosition(v + m_pivot.scaled(sd));
}

void Node::setOffsetMax(Vec2 v) {
  Vec2 min = offsetMin();
  Vec2 sd = v - min;
  setSizeDelta(sd);
  setAnchoredPosition(min + m_pivot.scaled(sd));
}

void Node::stretchToParent(const Insets& insets) {
  setAnchors({0, 0}, {1, 1});
  setOffsetMin({insets.left, insets.bottom});
  setOffsetMax({-insets.right, -insets.top});
}

void Node::setSize(Vec2 size) {
  Vec2 parentSize = m_parent ? m_parent->size() : size;
  if (!m_parent) {
    setSizeDelta(size);
    return;
  }
  // Solves the size formula of resolveFromParent for the delta: a width of 300 with anchors 0 and
  // 1 in a 1080 parent stores -780, so the width changes if the parent is resized later.
  setSizeDelta(size - (m_anchorMax - m_anchorMin).scaled(parentSize));
}

Vec2 Node::size() const {
  ensureResolved();
  return m_size;
}

Rect Node::rect() const {
  Vec2 s = size();
  return {-m_pivot.x * s.x, -m_pivot.y * s.y, s.x, s.y};
}

Vec2 Node::localPosition() const {
  ensureResolved();
  return m_localPosition;
}

void Node::setLocalPosition(Vec2 p) {
  Vec2 current = localPosition();
  setAnchoredPosition(m_anchoredPosition + (p - current));
}

void Node::setLocalScale(Vec2 s) {
  if (s == m_localScale) return;
  m_localScale = s;
  markDirty();
}

void Node::setRotation(double degrees) {
  if (degrees == m_rotation) return;
  m_rotation = degrees;
  markDirty();
}

Vec2 Node::worldPosition() const {
  const Affine& w = worldMatrix();
  return {w.tx, w.ty};
}

void Node::setWorldPosition(Vec2 p) {
  if (!m_parent) return;
  setLocalPosition(m_parent->worldToLocal(p));
}

const Affine& Node::worldMatrix() const {
  ensureResolved();
  return m_worldMatrix;
}

const Affine& Node::localMatrix() const {
  ensureResolved();
  return m_localMatrix;
}

Quad Node::worldQuad() const {
  Rect r = rect();
  const Affine& w = worldMatrix();
  return {{w.apply(r.min()), w.apply({r.x + r.width, r.y}), w.apply(r.max()),
           w.apply({r.x, r.y + r.height})}};
}

void Node::setAlpha(double alpha) {
  if (alpha == m_alpha) return;
  m_alpha = alpha;
  markDirty();
}

double Node::worldAlpha() const {
  ensureResolved();
  return m_worldAlpha;
}

void Node::ensureResolved() const {
  std::uint64_t epoch = m_engine->layoutEpoch();
  if (m_resolvedEpoch == epoch || m_engine->isInLayout()) return;
  if (m_parent) m_parent->ensureResolved();
  const_cast<Node*>(this)->resolveFromParent();
}

void Node::resolveFromParent() {
  Vec2 parentSize = m_parent ? m_parent->m_size : Vec2{};
  Vec2 parentPivot = m_parent ? m_parent->m_pivot : Vec2{};
  m_size = (m_anchorMax - m_anchorMin).scaled(parentSize) + m_sizeDelta;
  Vec2 anchorPoint = m_anchorMin + (m_anchorMax - m_anchorMin).scaled(m_pivot);
  // The parent's local origin is its pivot, so its pivot offset is taken off first. In a 200 x 100
  // parent with pivot 0.5, anchors at 1 and anchored position (-10, -10) give (90, 40).
  m_localPosition =
      -parentPivot.scaled(parentSize) + anchorPoint.scaled(parentSize) + m_anchoredPosition;
  if (m_rotation == 0.0) {
    m_localMatrix = {m_localScale.x, 0, 0, m_localScale.y, m_localPosition.x, m_localPosition.y};
  } else {
    m_localMatrix = Affine::compose(m_localPosition, m_rotation, m_localScale);
  }
  m_worldMatrix = m_parent ? m_parent->m_worldMatrix * m_localMatrix : m_localMatrix;
  m_worldAlpha = m_parent ? m_parent->m_worldAlpha * m_alpha : m_alpha;
  m_resolvedEpoch = m_engine->layoutEpoch();
}

// ---- Components ---------------------------------------------------------------

Component& Node::attach(std::unique_ptr<Component> component, unsigned flags) {
  Component& c = *component;
  c.m_node = this;
  c.m_id = m_engine->allocateComponentId();
  c.m_anchor = std::make_shared<detail::ComponentAnchor>(detail::ComponentAnchor{&c});
  c.m_flags = flags;
  m_components.push_back(std::move(component));
  markDirty();
  c.m_awoken = true;
  c.awake();
  // Checked after awake(), which may have disabled the component, deactivated the node or asked
  // for destruction; awake() itself runs even on an inactive node.
  if (m_activeInHierarchy && c.m_enabled && !c.m_destroyRequested) c.runEnable();
  return c;
}

// ---- Destruction --------------------------------------------------------------

void Node::destroy() {
  if (m_destroyRequested || !m_parent) return;
  m_destroyRequested = true;
  m_engine->requestDestroy(*this);
}

void Node::destroyChildren() {
  for (auto& child : m_children) child->destroy();
}

// destroy() sets the flag on the node it is called on, so descendants find out by walking up.
bool Node::isDestroying() const {
  for (const Node* n = this; n; n = n->m_parent) {
    if (n->m_destroyRequested) return true;
  }
  return false;
}

}  // namespace verbora::engine
