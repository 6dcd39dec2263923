#pragma once
// Pointer event data and the handler interfaces that components implement to
// receive pointer, drag, scroll and text events from the PointerRouter.
//
// A component becomes a pointer target by inheriting one or more of these
// interfaces next to Component:
//
//   class MouseDetect : public Component, public PointerDownHandler,
//                       public PointerEnterHandler, public PointerUpHandler { ... };
//
// Handlers are called on the main thread during the input phase (or at once
// when tests drive the router). Positions are canvas (world) units, y up.

#include "engine/core/Geometry.h"
#include "engine/core/Handle.h"

#include <string>

namespace verbora::engine {

// The mouse's pointer id; touches use their own ids from 0 up.
inline constexpr int kMousePointerId = -1;

struct PointerEventData {
  int pointerId = kMousePointerId;
  Vec2 position;              // where the pointer is now, in canvas units
  Vec2 delta;                 // movement since the previous event of this pointer
  Vec2 pressPosition;         // where the current press began
  NodeHandle pressedTarget;   // the node that received the press (press handler's node), if any
  NodeHandle hovered;         // the topmost hit node under the pointer now, if any
  NodeHandle rawPressTarget;  // the topmost hit node at the press
  bool isPressed = false;
  bool isDragging = false;
  bool eligibleForClick = false;  // false once a drag began
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  // The pointer was pressed over this node (or a child with no press handler).
  virtual void onPointerDown(const PointerEventData& event) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  // The pointer that pressed this node was released, wherever it is now.
  virtual void onPointerUp(const PointerEventData& event) = 0;
};

class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  // The pointer moved onto this node (or one of its children).
  virtual void onPointerEnter(const PointerEventData& event) = 0;
};

class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  // The pointer left this node and its children, or a touch ended over it.
  virtual void onPointerExit(const PointerEventData& event) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  // Press and release both happened over this node, without a drag between.
  virtual void onPointerClick(const PointerEventData& event) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  // The pressed pointer moved past the drag threshold.
  virtual void onBeginDrag(const PointerEventData& event) { (void)event; }
  // Each move while dragging.
  virtual void onDrag(const PointerEventData& event) = 0;
  // The dragging pointer was released.
  virtual void onEndDrag(const PointerEventData& event) { (void)event; }
};

class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  // The mouse wheel turned over this node; `delta` in canvas units, y up.
  virtual void onScroll(const PointerEventData& event, Vec2 delta) = 0;
};

// Keys the router forwards to the focused text receiver.
enum class Key { Backspace, Delete, Enter, Escape, Tab, Left, Right, Home, End };

class TextInputHandler {
 public:
  virtual ~TextInputHandler() = default;
  // UTF-8 text typed (or pasted) while this receiver has focus.
  virtual void onTextInput(const std::string& text) = 0;
  // A key pressed while this receiver has focus.
  virtual void onKey(Key key) = 0;
  // Focus was taken away (another receiver, a press elsewhere, or clearFocus).
  virtual void onFocusLost() {}
};

}  // namespace verbora::engine
