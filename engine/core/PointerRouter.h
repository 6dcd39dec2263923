#pragma once
// Routes pointer presses, moves, releases, wheel turns and text input to the
// components of the node tree.
//
// Owned by the Engine. The window loop posts input (queued, delivered in the
// input phase of the next frame); tests call the immediate forms
// (pressAt, moveTo, release, pressOn...) which deliver at once.
//
// Hit testing walks the tree in reverse draw order (topmost first) over
// active nodes that have a raycast target component (see
// Component::isRaycastTarget) and contain the point in their rect (or the
// component's hitRect); subtrees that do not block raycasts are skipped and a
// clipping ancestor hides hits outside its rect.
//
// Delivery, per pointer id:
//   press   - PointerDown to the nearest node, from the hit node up, with a
//             down handler; that node is the pressed target. If none has a
//             down handler, the nearest with a click handler is pressed.
//   move    - Enter/Exit as the hovered chain (hit node and its ancestors)
//             changes, to nodes with enter/exit handlers; the mouse hovers
//             without a press, a touch only while pressed. Past the drag
//             threshold BeginDrag goes to the nearest node with a drag
//             handler from the press hit up, then Drag on each move.
//   release - PointerUp to the pressed target (wherever the pointer is);
//             Click to it only if the release hit's click node is the same
//             node and no drag began; EndDrag to the drag target; a touch
//             then exits everything it hovered.
// The targets are kept as handles: a node destroyed mid-gesture simply
// receives nothing more.
//
// Main thread only.

#include "engine/core/Geometry.h"
#include "engine/core/Handle.h"
#include "engine/core/PointerEvents.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace verbora::engine {

class Engine;
class Node;
class Component;

// Converts a canvas point to the local space of `node`'s rect (origin at its
// pivot, y up). Returns false when the node's transform is degenerate.
bool screenToLocal(const Node& node, Vec2 canvasPoint, Vec2& localOut);

class PointerRouter {
 public:
  explicit PointerRouter(Engine& engine);

  // ---- Immediate delivery (tests, and the input phase) -----------------
  void pressAt(Vec2 point, int pointerId = kMousePointerId);
  void moveTo(Vec2 point, int pointerId = kMousePointerId);
  void release(int pointerId = kMousePointerId);
  // Moves to `point` and releases there.
  void releaseAt(Vec2 point, int pointerId = kMousePointerId);
  // Press and release at the same point.
  void clickAt(Vec2 point, int pointerId = kMousePointerId);
  void scrollAt(Vec2 point, Vec2 delta);
  // The same, aimed at the world centre of the first node with this name
  // (searched from the canvas); returns false if there is no such node.
  bool pressOn(std::string_view nodeName, int pointerId = kMousePointerId);
  bool moveOn(std::string_view nodeName, int pointerId = kMousePointerId);
  bool releaseOn(std::string_view nodeName, int pointerId = kMousePointerId);
  bool clickOn(std::string_view nodeName, int pointerId = kMousePointerId);
  // Delivers UTF-8 text / a key to the focused text receiver, if any.
  void typeText(const std::string& text);
  void pressKey(Key key);

  // ---- Queued delivery (the window loop) ---------------------------------
  enum class InputKind { Press, Move, Release, Scroll, Text, KeyPress };
  struct Input {
    InputKind kind = InputKind::Move;
    int pointerId = kMousePointerId;
    Vec2 position;  // canvas units, y up
    Vec2 scrollDelta;
    std::string text;
    Key key = Key::Enter;
  };
  // Queues input for the next input phase.
  void post(Input input);
  // Delivers everything queued, in order (the engine's input phase).
  void deliverQueued();

  // ---- Focus ---------------------------------------------------------------
  // Gives keyboard focus to a component implementing TextInputHandler
  // (nullptr clears it); the previous receiver gets onFocusLost.
  void setFocus(Component* receiver);
  void clearFocus() { setFocus(nullptr); }
  // The focused component, or nullptr.
  Component* focus() const;

  // ---- Queries ---------------------------------------------------------------
  // The topmost hit node at a canvas point, or nullptr; valid this frame.
  Node* hitTest(Vec2 point) const;
  // True while the pointer is pressed.
  bool isPressed(int pointerId = kMousePointerId) const;
  // The current position of the pointer (last event).
  Vec2 position(int pointerId = kMousePointerId) const;
  // Distance a press must move before it becomes a drag (canvas units).
  double dragThreshold() const { return m_dragThreshold; }
  void setDragThreshold(double units) { m_dragThreshold = units; }
  // Forgets every gesture in progress without delivering anything (scene loads).
  void resetGestures();

 private:
  struct PointerState {
    int id = kMousePointerId;
    PointerEventData data;
    std::vector<NodeHandle> hoveredChain;  // hit node first, then ancestors
    NodeHandle clickTarget;                // click node chosen at the press
    NodeHandle dragTarget;
  };
  PointerState& state(int pointerId);
  const PointerState* findState(int pointerId) const;
  void updateHover(PointerState& s, Node* hit, bool allowHover);
  Node* hitIn(Node& node, Vec2 point) const;

  Engine& m_engine;
  std::deque<PointerState> m_pointers;  // references stay valid as pointers are added
  std::vector<Input> m_queue;
  std::vector<Input> m_delivering;
  ComponentHandle<Component> m_focus;
  double m_dragThreshold = 10.0;
};

}  // namespace verbora::engine
