/*
 * Scrolls a content node inside a clipped viewport by drag, wheel or normalized position, with
 * coasting and elastic edges. The handlers and setters work out a wanted position and pass it to
 * moveContentTo(), which applies the hard clamp; overshoot() supplies the distance past the edge
 * to all of them. lateUpdate() measures velocity during a drag, runs the spring back and the coast
 * after it, and reports any change of position. Each handler returns early while there is no
 * content.
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

namespace verbora::ui {

namespace {

// How far a drag past the edge actually moves the content: less and less
// the further it is pulled.
double rubberDelta(double overStretch, double viewSize) {
  if (viewSize <= 0) return 0;
  double sign = overStretch < 0 ? -1.0 : 1.0;
  // The result approaches viewSize but does not reach it. In a view of 550, a pull of 100 moves
  // the content 50 and a pull of 1000 moves it 275.
  return (1 - 1 / (std::fabs(overStretch) * 0.55 / viewSize + 1)) * viewSize * sign;
}

}  // namespace

ScrollView::ScrollView() { setFrameCalls(FrameCalls::LateUpdateOnly); }

void ScrollView::awake() { node().setClipsChildren(true); }

void ScrollView::setContent(engine::Node& content) {
  m_content = content.handle();
  // Seeds the change check in lateUpdate(), so assigning content does not by itself raise a value
  // change.
  m_lastContent = content.anchoredPosition();
}

engine::Vec2 ScrollView::scrollRange() const {
  engine::Node* content = m_content.get();
  if (!content) return {};
  engine::Vec2 c = content->size().scaled(content->localScale());
  engine::Vec2 v = node().size();
  // Zero or negative on an axis means the content fits there and has nothing to scroll.
  return {c.x - v.x, c.y - v.y};
}

// Content's lower-left corner in viewport space, assuming no rotation.
static engine::Vec2 contentMin(const engine::Node& content) {
  engine::Rect r = content.rect();
  // The local position is relative to the content's parent, so comparing it with the view's rect
  // relies on the content being a direct child of this node.
  return content.localPosition() + r.min().scaled(content.localScale());
}

engine::Vec2 ScrollView::normalizedPosition() const {
  engine::Node* content = m_content.get();
  if (!content) return {};
  engine::Vec2 range = scrollRange();
  engine::Rect view = node().rect();
  engine::Vec2 cmin = contentMin(*content);
  // 0 is the left edge and 1 the right; with view.x 0, a range of 600 and the corner at -150, x is
  // 0.25. Past an edge the value leaves 0..1. Content that fits reads 0.
  double x = range.x > 0 ? (view.x - cmin.x) / range.x : 0.0;
  // 0 is the bottom and 1 the top, so content that fits reads 1, its resting place at the top.
  double y = range.y > 0 ? (view.y - cmin.y) / range.y : 1.0;
  return {x, y};
}

void ScrollView::setNormalizedPosition(engine::Vec2 position) {
  engine::Node* content = m_content.get();
  if (!content) return;
  position.x = std::clamp(position.x, 0.0, 1.0);
  position.y = std::clamp(position.y, 0.0, 1.0);
  engine::Vec2 range = scrollRange();
  engine::Rect view = node().rect();
  engine::Vec2 cmin = contentMin(*content);
  engine::Vec2 wanted = cmin;
  if (range.x > 0) wanted.x = view.x - position.x * range.x;
  if (range.y > 0) wanted.y = view.y - position.y * range.y;
  // The corner and the anchored position shift by the same amount, so adding the difference works
  // whatever the content's anchors are. An axis that fits has no difference and stays put.
  moveContentTo(content->anchoredPosition() + (wanted - cmin));
  // Without this, a coast in progress would carry the content on from the new position.
  m_velocity = {};
}

void ScrollView::setHorizontalNormalizedPosition(double x) {
  setNormalizedPosition({x, normalizedPosition().y});
}

void ScrollView::setVerticalNormalizedPosition(double y) {
  setNormalizedPosition({normalizedPosition().x, y});
}

// Signed distance by which the content would lie outside its limits at the given position, without
// moving it. Subtracting the result puts it exactly on the edge. A disabled axis gives 0 and so is
// not corrected.
engine::Vec2 ScrollView::overshoot(engine::Vec2 anchored) const {
  engine::Node* content = m_content.get();
  if (!content) return {};
  engine::Vec2 range = scrollRange();
  engine::Rect view = node().rect();
  engine::Vec2 cmin = contentMin(*content) + (anchored - content->anchoredPosition());
  engine::Vec2 out;
  // Allowed lower-left positions: from view - range to view; a content
  // smaller than the view stays at the view's left and top edges.
  double minX = range.x > 0 ? view.x - range.x : view.x;
  double maxX = view.x;
  double minY = range.y > 0 ? view.y - range.y : view.y - range.y;
  // For content shorter than the view both limits coincide. At height 300 in a view of 400 the
  // range is -100, which puts the bottom 100 above the view's and the tops level.
  double maxY = range.y > 0 ? view.y : view.y - range.y;
  if (m_horizontal) out.x = cmin.x < minX ? cmin.x - minX : cmin.x > maxX ? cmin.x - maxX : 0.0;
  if (m_vertical) out.y = cmin.y < minY ? cmin.y - minY : cmin.y > maxY ? cmin.y - maxY : 0.0;
  return out;
}

void ScrollView::moveContentTo(engine::Vec2 position) {
  engine::Node* content = m_content.get();
  if (!content) return;
  if (m_movement == MovementType::Clamped) position -= overshoot(position);
  content->setAnchoredPosition(position);
}

// A press catches coasting content even if no drag follows.
void ScrollView::onPointerDown(const engine::PointerEventData&) { m_velocity = {}; }

void ScrollView::onBeginDrag(const engine::PointerEventData& event) {
  engine::Node* content = m_content.get();
  if (!content) return;
  m_dragging = true;
  m_velocity = {};
  // Drags are computed from this fixed start, not summed event by event, so rounding does not
  // build up.
  m_dragStartContent = content->anchoredPosition();
  engine::screenToLocal(node(), event.position, m_dragStartPointer);
}

void ScrollView::onDrag(const engine::PointerEventData& event) {
  engine::Node* content = m_content.get();
  if (!content || !m_dragging) return;
  engine::Vec2 local;
  if (!engine::screenToLocal(node(), event.position, local)) return;
  engine::Vec2 delta = local - m_dragStartPointer;
  if (!m_horizontal) delta.x = 0;
  if (!m_vertical) delta.y = 0;
  engine::Vec2 position = m_dragStartContent + delta;
  if (m_movement == MovementType::Elastic) {
    engine::Vec2 over = overshoot(position);
    engine::Vec2 view = node().size();
    // Replaces the raw overshoot with its damped form. The raw pull is rebuilt from the drag start
    // each time, so damping is not applied on top of damping.
    position.x += -over.x + rubberDelta(over.x, view.x);
    position.y += -over.y + rubberDelta(over.y, view.y);
  }
  moveContentTo(position);
}

// The velocity is kept, since lateUpdate() coasts on it from here.
void ScrollView::onEndDrag(const engine::PointerEventData&) { m_dragging = false; }

void ScrollView::onScroll(const engine::PointerEventData&, engine::Vec2 delta) {
  engine::Node* content = m_content.get();
  if (!content) return;
  engine::Vec2 d = delta * m_sensitivity;
  // A wheel on a horizontal-only view scrolls it sideways.
  if (!m_vertical && m_horizontal && d.x == 0) d.x = d.y;
  if (!m_horizontal) d.x = 0;
  if (!m_vertical) d.y = 0;
  // Wheel up shows what is above: the content moves down.
  engine::Vec2 position = content->anchoredPosition() + engine::Vec2{d.x, -d.y};
  // The wheel stops at the edge even in elastic mode, so it does not set off the spring.
  if (m_movement != MovementType::Unrestricted) position -= overshoot(position);
  moveContentTo(position);
}

void ScrollView::lateUpdate() {
  engine::Node* content = m_content.get();
  if (!content) return;
  double dt = engine().clock().unscaledDeltaTime();
  engine::Vec2 position = content->anchoredPosition();
  if (dt > 0) {
    if (m_dragging) {
      // Velocity follows the drag, smoothed, for the coast after release.
      engine::Vec2 instant = (position - m_lastContent) / dt;
      // At 1/60 s a sixth of the new reading is blended in; from 0.1 s up it replaces the old one.
      // Holding still before release therefore lets the velocity fade.
      m_velocity = lerp(m_velocity, instant, std::min(1.0, dt * 10));
    } else {
      engine::Vec2 over = overshoot(position);
      if (m_movement == MovementType::Elastic && (over.x != 0 || over.y != 0)) {
        double k = m_elasticity > 0 ? std::min(1.0, dt / m_elasticity) : 1.0;
        position -= over * k;
        // The spring removes a share k per frame and would approach the edge without end; below
        // half a unit the rest is removed at once.
        if (std::fabs(over.x) < 0.5) position.x -= over.x * (1 - k);
        if (std::fabs(over.y) < 0.5) position.y -= over.y * (1 - k);
        if (over.x != 0) m_velocity.x = 0;
        if (over.y != 0) m_velocity.y = 0;
      }
      if (m_inertia && (m_velocity.x != 0 || m_velocity.y != 0)) {
        // The factor is the share of speed kept per second. Raising it to dt makes the slowdown
        // independent of frame rate, as two half steps multiply to one full step.
        m_velocity = m_velocity * std::pow(m_deceleration, dt);
        if (m_velocity.length() < 1) m_velocity = {};
        position += m_velocity * dt;
      } else if (!m_inertia) {
        m_velocity = {};
      }
      if (!(position == content->anchoredPosition())) moveContentTo(position);
    }
  }
  engine::Vec2 now = content->anchoredPosition();
  if (!(now == m_lastContent)) {
    // Stored before raising, so a handler that moves the content is picked up next frame.
    // Comparing positions here also catches moves made by other code.
    m_lastContent = now;
    m_onValueChanged.raise(normalizedPosition());
  }
}

}  // namespace verbora::ui
