#pragma once
// ScrollSnap: a carousel showing one panel at a time.
//
// Put it on the viewport node and give it the content node; the panels are
// the content's active children (lay them out with a HorizontalStack or by
// hand). The carousel moves the content so that the current panel's centre
// sits at the viewport's centre, animating over `snapDuration`. A swipe
// longer than `swipeThreshold` (or faster than `swipeVelocity`) goes to the
// next or previous panel; a shorter drag returns to the nearest panel.
// onPanelSelected is raised when the target panel changes, onSettle when the
// motion ends on a panel. Disabled, it ignores swipes and stays where it is.
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Geometry.h"
#include "engine/core/Handle.h"
#include "engine/core/PointerEvents.h"

namespace verbora::ui {

class ScrollSnap : public engine::Component, public engine::DragHandler {
 public:
  ScrollSnap();

  void setContent(engine::Node& content);
  engine::Node* content() const { return m_content.get(); }
  // Number of panels (active children of the content).
  int panelCount() const;
  // The panel shown or being moved to; -1 with no panels.
  int currentPanel() const { return m_current; }
  // Moves to panel `index` (clamped), animated.
  void goToPanel(int index);
  // Jumps to the panel with no animation (and raises both events).
  void jumpToPanel(int index);
  void next();
  void previous();
  // True while the content is moving (animating or being dragged).
  bool isMoving() const { return m_animating || m_dragging; }

  double snapDuration() const { return m_snapDuration; }
  void setSnapDuration(double seconds) { m_snapDuration = seconds; }
  // Canvas units a drag must cover to change panel.
  double swipeThreshold() const { return m_swipeThreshold; }
  void setSwipeThreshold(double units) { m_swipeThreshold = units; }
  // Wrap around at the ends with next/previous and swipes.
  bool wrapAround() const { return m_wrap; }
  void setWrapAround(bool wrap) { m_wrap = wrap; }

  // Raised with the new target panel when it changes.
  engine::Event<int>& onPanelSelected() { return m_onPanelSelected; }
  // Raised with the panel when the motion ends on it.
  engine::Event<int>& onSettle() { return m_onSettle; }

  void onBeginDrag(const engine::PointerEventData& event) override;
  void onDrag(const engine::PointerEventData& event) override;
  void onEndDrag(const engine::PointerEventData& event) override;

 protected:
  void start() override;
  void update() override;
  void onDisable() override;

 private:
  // Content x that centres panel `index` in the viewport.
  double contentXFor(int index) const;
  int nearestPanel() const;
  void select(int index, bool animate);

  engine::NodeHandle m_content;
  int m_current = -1;
  bool m_animating = false;
  bool m_dragging = false;
  double m_animFrom = 0.0;
  double m_animTo = 0.0;
  double m_animTime = 0.0;
  double m_dragStartX = 0.0;
  double m_snapDuration = 0.3;
  double m_swipeThreshold = 80.0;
  bool m_wrap = false;
  engine::Event<int> m_onPanelSelected;
  engine::Event<int> m_onSettle;
};

}  // namespace verbora::ui
