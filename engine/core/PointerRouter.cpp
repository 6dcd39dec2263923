/*
 * Turns presses, moves, releases and wheel turns into handler calls on the topmost node under a
 * point or on its ancestors. pressAt picks the targets of a gesture and stores them in the state
 * kept per pointer id; moveTo and release work from that state, so a release without a press does
 * nothing. Text and keys skip the hit test and go to the focused component. Handlers may destroy
 * nodes or call the router again, so gesture targets are kept as handles and resolved at delivery.
 * Queued input runs through the same immediate methods.
 */
#include "engine/core/PointerRouter.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"

#include <algorithm>

namespace verbora::engine {

namespace {

using Getter = bool (*)(const Component&);

// These predicates share the Getter signature, so that one upward walk serves every kind of
// handler.
bool hasDown(const Component& c) { return c.asPointerDown() != nullptr; }
bool hasUp(const Component& c) { return c.asPointerUp() != nullptr; }
bool hasClick(const Component& c) { return c.asPointerClick() != nullptr; }
bool hasDrag(const Component& c) { return c.asDrag() != nullptr; }
bool hasScroll(const Component& c) { return c.asScroll() != nullptr; }

bool nodeHas(const Node& node, Getter has) {
  for (std::size_t i = 0; i < node.componentCount(); ++i) {
    const Component& c = node.component(i);
    // A disabled handler does not count, so the search goes on to an ancestor instead of stopping
    // at a node that would ignore the event.
    if (c.isActiveAndEnabled() && has(c)) return true;
  }
  return false;
}

// The nearest node from `node` up with an enabled handler of the kind.
Node* nearestWith(Node* node, Getter has) {
  for (Node* n = node; n; n = n->parent()) {
    if (nodeHas(*n, has)) return n;
  }
  return nullptr;
}

// Calls `deliver` on every enabled handler component of the node; stops if
// a handler destroys or deactivates the node's components list under it.
template <class Fn>
void deliverTo(const NodeHandle& target, Fn deliver) {
  Node* node = target.get();
  if (!node) return;
  for (std::size_t i = 0; i < node->componentCount(); ++i) {
    ComponentHandle<Component> c = node->component(i).handleAs<Component>();
    // Checked just before each call, so a component that an earlier handler disabled is skipped.
    if (c && c->isActiveAndEnabled()) deliver(*c);
    // The handler may have destroyed the node, so the pointer is fetched again before the loop
    // reads its component count.
    node = target.get();
    if (!node) return;
  }
}

bool contains(const std::vector<NodeHandle>& chain, const NodeHandle& h) {
  return std::find(chain.begin(), chain.end(), h) != chain.end();
}

}  // namespace

bool screenToLocal(const Node& node, Vec2 canvasPoint, Vec2& localOut) {
  const Affine& w = node.worldMatrix();
  // A zero determinant, as from a scale of 0 on one axis, has no inverse; localOut is then left
  // unwritten.
  if (w.determinant() == 0.0) return false;
  localOut = w.inverse().apply(canvasPoint);
  return true;
}

PointerRouter::PointerRouter(Engine& engine) : m_engine(engine) {
  // Both buffers are reserved because deliverQueued swaps them, so each serves in turn as the
  // queue.
  m_queue.reserve(16);
  m_delivering.reserve(16);
}

PointerRouter::PointerState& PointerRouter::state(int pointerId) {
  for (auto& s : m_pointers) {
    if (s.id == pointerId) return s;
  }
  // The first event of an unknown id adds its state, which is kept from then on; the const queries
  // use findState, which adds nothing.
  PointerState s;
  s.id = pointerId;
  s.data.pointerId = pointerId;
  m_pointers.push_back(std::move(s));
  return m_pointers.back();
}

const PointerRouter::PointerState* PointerRouter::findState(int pointerId) const {
  for (const auto& s : m_pointers) {
    if (s.id == pointerId) return &s;
  }
  return nullptr;
}

// ---- Hit testing ----------------------------------------------------------------

Node* PointerRouter::hitIn(Node& node, Vec2 point) const {
  if (!node.activeInHierarchy() || !node.blocksRaycasts()) return nullptr;
  Vec2 local;
  bool invertible = screenToLocal(node, point, local);
  // Tested before the children, so a point outside the clip rect rejects the whole subtree. A
  // clipping node without an inverse hides its children too, as no point can be shown to lie
  // inside it.
  if (node.clipsChildren() && (!invertible || !node.rect().contains(local))) return nullptr;
  // Later children are drawn on top, so they are tried first: three children are visited as 2, 1,
  // 0. The node itself comes after them all.
  for (std::size_t i = node.childCount(); i-- > 0;) {
    if (Node* hit = hitIn(node.child(i), point)) return hit;
  }
  // A node without an inverse cannot be hit itself, but its children have had their turn above.
  if (!invertible) return nullptr;
  for (std::size_t i = 0; i < node.componentCount(); ++i) {
    const Component& c = node.component(i);
    if (!c.isActiveAndEnabled() || !c.isRaycastTarget()) continue;
    Rect area = c.hitRect().value_or(node.rect());
    if (area.contains(local)) return &node;
  }
  return nullptr;
}

Node* PointerRouter::hitTest(Vec2 point) const {
  // The hit test reads matrices and rects, so layout is resolved before the walk.
  m_engine.resolveLayout();
  return hitIn(m_engine.canvas(), point);
}

// ---- Hover ------------------------------------------------------------------------

void PointerRouter::updateHover(PointerState& s, Node* hit, bool allowHover) {
  std::vector<NodeHandle> chain;
  if (allowHover) {
    for (Node* n = hit; n; n = n->parent()) chain.push_back(n->handle());
  }
  s.data.hovered = hit && allowHover ? hit->handle() : NodeHandle{};
  // Exits first, deepest first, then enters, deepest first.
  std::vector<NodeHandle> old = std::move(s.hoveredChain);
  // The stored chain is replaced before any handler runs, so a nested call compares with the new
  // one. Moving from a button to a label in the same panel turns [button, panel, canvas] into
  // [label, panel, canvas]: the button gets the exit, the label the enter, and the two shared
  // ancestors get nothing.
  s.hoveredChain = chain;
  for (auto& h : old) {
    if (contains(chain, h)) continue;
    deliverTo(h, [&](Component& c) {
      if (auto* x = c.asPointerExit()) x->onPointerExit(s.data);
    });
  }
  for (auto& h : chain) {
    if (contains(old, h)) continue;
    deliverTo(h, [&](Component& c) {
      if (auto* x = c.asPointerEnter()) x->onPointerEnter(s.data);
    });
  }
}

// ---- Immediate delivery ------------------------------------------------------------

void PointerRouter::pressAt(Vec2 point, int pointerId) {
  PointerState& s = state(pointerId);
  // A second press without a release first ends the old gesture at its last position, so its
  // target still gets its up and any end of drag.
  if (s.data.isPressed) release(pointerId);
  PointerState& st = state(pointerId);
  Node* hit = hitTest(point);
  st.data.delta = point - st.data.position;
  st.data.position = point;
  st.data.pressPosition = point;
  st.data.isPressed = true;
  st.data.isDragging = false;
  st.data.eligibleForClick = true;
  st.data.rawPressTarget = hit ? hit->handle() : NodeHandle{};

  if (Component* focused = focus()) {
    // A press on empty space or outside the focused node drops focus before any hover or down
    // handler runs, so a down handler can set focus anew.
    if (!hit || !hit->isChildOf(focused->node())) clearFocus();
  }
  updateHover(st, hit, true);

  // The pressed target falls back from down to click to up handlers. The click and drag targets
  // are looked up separately, so one press may involve three different nodes.
  Node* pressed = nearestWith(hit, hasDown);
  if (!pressed) pressed = nearestWith(hit, hasClick);
  if (!pressed) pressed = nearestWith(hit, hasUp);
  Node* clickNode = nearestWith(hit, hasClick);
  Node* dragNode = nearestWith(hit, hasDrag);
  st.data.pressedTarget = pressed ? pressed->handle() : NodeHandle{};
  st.clickTarget = clickNode ? clickNode->handle() : NodeHandle{};
  st.dragTarget = dragNode ? dragNode->handle() : NodeHandle{};
  NodeHandle target = st.data.pressedTarget;
  // Handlers read a copy, so a nested router call that changes the stored state does not alter the
  // event being delivered.
  PointerEventData data = st.data;
  deliverTo(target, [&](Component& c) {
    if (auto* x = c.asPointerDown()) x->onPointerDown(data);
  });
}

void PointerRouter::moveTo(Vec2 point, int pointerId) {
  PointerState& s = state(pointerId);
  s.data.delta = point - s.data.position;
  s.data.position = point;
  Node* hit = hitTest(point);
  bool allowHover = s.data.isPressed || pointerId == kMousePointerId;
  updateHover(s, hit, allowHover);
  // Read after the hover handlers, so a release made by one of them ends the move here.
  if (!s.data.isPressed) return;

  PointerState& st = state(pointerId);
  // With the default threshold of 10, a press at (0, 0) moved to (6, 8) has length 10 and starts
  // the drag. That rules out the click for the rest of the gesture, even if the pointer comes
  // back.
  if (!st.data.isDragging && st.dragTarget &&
      (point - st.data.pressPosition).length() >= m_dragThreshold) {
    st.data.isDragging = true;
    st.data.eligibleForClick = false;
    PointerEventData data = st.data;
    deliverTo(st.dragTarget, [&](Component& c) {
      if (auto* x = c.asDrag()) x->onBeginDrag(data);
    });
  }
  PointerState& sd = state(pointerId);
  // The move that begins a drag also delivers the first onDrag. The flag is read again because an
  // onBeginDrag handler may have released the pointer.
  if (sd.data.isDragging) {
    PointerEventData data = sd.data;
    deliverTo(sd.dragTarget, [&](Component& c) {
      if (auto* x = c.asDrag()) x->onDrag(data);
    });
  }
}

void PointerRouter::release(int pointerId) {
  PointerState& s = state(pointerId);
  if (!s.data.isPressed) return;
  Node* hit = hitTest(s.data.position);
  // Cleared before any handler runs, so a nested release returns at once. The copy taken next
  // still carries the drag and click flags of the gesture.
  s.data.isPressed = false;
  PointerEventData data = s.data;
  data.hovered = hit ? hit->handle() : NodeHandle{};
  NodeHandle pressed = s.data.pressedTarget;
  NodeHandle clickTarget = s.clickTarget;
  NodeHandle dragTarget = s.dragTarget;
  bool wasDragging = s.data.isDragging;
  bool eligible = s.data.eligibleForClick;

  deliverTo(pressed, [&](Component& c) {
    if (auto* x = c.asPointerUp()) x->onPointerUp(data);
  });
  // The hit may have changed under a handler of the release.
  Node* releaseHit = hitTest(data.position);
  Node* releaseClick = nearestWith(releaseHit, hasClick);
  // Comparing click nodes, not hit nodes, lets a press on a button's icon and a release on its
  // label still click the button. The clickTarget test keeps two null results from counting as a
  // match.
  if (eligible && clickTarget && releaseClick == clickTarget.get()) {
    deliverTo(clickTarget, [&](Component& c) {
      if (auto* x = c.asPointerClick()) x->onPointerClick(data);
    });
  }
  if (wasDragging) {
    deliverTo(dragTarget, [&](Component& c) {
      if (auto* x = c.asDrag()) x->onEndDrag(data);
    });
  }
  PointerState& st = state(pointerId);
  st.data.isDragging = false;
  st.data.eligibleForClick = false;
  st.data.pressedTarget.reset();
  st.clickTarget.reset();
  st.dragTarget.reset();
  // A lifted finger hovers nothing; the mouse still hovers what is under it.
  updateHover(st, releaseHit, pointerId == kMousePointerId);
}

void PointerRouter::releaseAt(Vec2 point, int pointerId) {
  // Moving first updates the position and hover, and may begin or continue a drag, before the
  // gesture ends there.
  moveTo(point, pointerId);
  release(pointerId);
}

void PointerRouter::clickAt(Vec2 point, int pointerId) {
  pressAt(point, pointerId);
  release(pointerId);
}

void PointerRouter::scrollAt(Vec2 point, Vec2 delta) {
  PointerState& s = state(kMousePointerId);
  // Only the position is stored: hover is not updated, and the next move measures its delta from
  // here.
  s.data.position = point;
  Node* target = nearestWith(hitTest(point), hasScroll);
  if (!target) return;
  PointerEventData data = s.data;
  deliverTo(target->handle(), [&](Component& c) {
    if (auto* x = c.asScroll()) x->onScroll(data, delta);
  });
}

bool PointerRouter::pressOn(std::string_view nodeName, int pointerId) {
  Node* n = m_engine.findNode(nodeName);
  if (!n) return false;
  // The node only supplies the point; the hit test still decides who is pressed, so a node lying
  // on top takes the press. True means the name was found, not that the node received anything.
  pressAt(n->worldCenter(), pointerId);
  return true;
}

bool PointerRouter::moveOn(std::string_view nodeName, int pointerId) {
  Node* n = m_engine.findNode(nodeName);
  if (!n) return false;
  moveTo(n->worldCenter(), pointerId);
  return true;
}

bool PointerRouter::releaseOn(std::string_view nodeName, int pointerId) {
  Node* n = m_engine.findNode(nodeName);
  if (!n) return false;
  releaseAt(n->worldCenter(), pointerId);
  return true;
}

bool PointerRouter::clickOn(std::string_view nodeName, int pointerId) {
  Node* n = m_engine.findNode(nodeName);
  if (!n) return false;
  clickAt(n->worldCenter(), pointerId);
  return true;
}

// ---- Text -----------------------------------------------------------------------

void PointerRouter::setFocus(Component* receiver) {
  Component* current = m_focus.get();
  // A component without text input is treated as null and clears the focus. typeText and pressKey
  // rely on this when they call asTextInput() unchecked.
  if (receiver && !receiver->asTextInput()) receiver = nullptr;
  if (current == receiver) return;
  m_focus = receiver ? receiver->handleAs<Component>() : ComponentHandle<Component>{};
  // Called after the new focus is stored, so a handler asking focus() sees the new receiver.
  if (current && current->asTextInput()) current->asTextInput()->onFocusLost();
}

Component* PointerRouter::focus() const { return m_focus.get(); }

void PointerRouter::typeText(const std::string& text) {
  if (Component* c = m_focus.get()) {
    if (c->isActiveAndEnabled()) c->asTextInput()->onTextInput(text);
  }
}

void PointerRouter::pressKey(Key key) {
  if (Component* c = m_focus.get()) {
    if (c->isActiveAndEnabled()) c->asTextInput()->onKey(key);
  }
}

// ---- Queue ------------------------------------------------------------------------

void PointerRouter::post(Input input) { m_queue.push_back(std::move(input)); }

void PointerRouter::deliverQueued() {
  if (m_queue.empty()) return;
  // Input posted by a handler lands in the other buffer, so it waits for the next call and cannot
  // disturb this loop.
  m_delivering.swap(m_queue);
  for (auto& in : m_delivering) {
    switch (in.kind) {
      case InputKind::Press:
        pressAt(in.position, in.pointerId);
        break;
      case InputKind::Move:
        moveTo(in.position, in.pointerId);
        break;
      case InputKind::Release:
        releaseAt(in.position, in.pointerId);
        break;
      case InputKind::Scroll:
        scrollAt(in.position, in.scrollDelta);
        break;
      case InputKind::Text:
        // Goes to whatever holds focus at this moment, so an earlier press in the same batch can
        // redirect it.
        typeText(in.text);
        break;
      case InputKind::KeyPress:
        pressKey(in.key);
        break;
    }
  }
  m_delivering.clear();
}

// ---- Queries ------------------------------------------------------------------------

bool PointerRouter::isPressed(int pointerId) const {
  const PointerState* s = findState(pointerId);
  return s && s->data.isPressed;
}

Vec2 PointerRouter::position(int pointerId) const {
  const PointerState* s = findState(pointerId);
  return s ? s->data.position : Vec2{};
}

// Position and focus are kept. A release arriving later finds nothing pressed and returns; the
// next hovering move enters its whole chain afresh.
void PointerRouter::resetGestures() {
  for (auto& s : m_pointers) {
    s.data.isPressed = false;
    s.data.isDragging = false;
    s.data.pressedTarget.reset();
    s.data.hovered.reset();
    s.hoveredChain.clear();
    s.clickTarget.reset();
    s.dragTarget.reset();
  }
}

}  // namespace verbora::engine
