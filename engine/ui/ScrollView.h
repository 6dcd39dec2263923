#pragma once
// ScrollView: scrolls a content node inside a clipping viewport by drag,
// wheel and inertia.
//
// Put it on the viewport node (which then clips its children) and give it
// the content node, a child of the viewport. The content's position is read
// as a normalised position: x 0 shows the content's left edge, 1 its right
// edge; y 0 shows the bottom, 1 the top (a list starts at y = 1). The
// scrollbar value of an axis is the same number. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Geometry.h"
#include "engine/core/Handle.h"
#include "engine/core/PointerEvents.h"

namespace verbora::ui {

enum class MovementType {
  Unrestricted,  // the content may move anywhere
  Elastic,       // the content may be pulled past its edges and springs back
  Clamped,       // the content stops at its edges
};

class ScrollView : public engine::Component,
                   public engine::PointerDownHandler,
                   public engine::DragHandler,
                   public engine::ScrollHandler {
 public:
  ScrollView();

  // The scrolled node (a child of this node); the view does nothing without one.
  void setContent(engine::Node& content);
  engine::Node* content() const { return m_content.get(); }
  bool horizontal() const { return m_horizontal; }
  void setHorizontal(bool enabled) { m_horizontal = enabled; }
  bool vertical() const { return m_vertical; }
  void setVertical(bool enabled) { m_vertical = enabled; }
  MovementType movementType() const { return m_movement; }
  void setMovementType(MovementType type) { m_movement = type; }
  // Seconds for an elastic overshoot to settle (smaller = stiffer).
  double elasticity() const { return m_elasticity; }
  void setElasticity(double seconds) { m_elasticity = seconds; }
  bool inertia() const { return m_inertia; }
  void setInertia(bool inertia) { m_inertia = inertia; }
  // Fraction of velocity kept per second while coasting.
  double decelerationRate() const { return m_deceleration; }
  void setDecelerationRate(double rate) { m_deceleration = rate; }
  // Canvas units scrolled per wheel unit.
  double scrollSensitivity() const { return m_sensitivity; }
  void setScrollSensitivity(double units) { m_sensitivity = units; }

  // Normalised content position (see the type comment); 0..1 when in bounds.
  engine::Vec2 normalizedPosition() const;
  // Moves the content at once; the value is clamped to 0..1; velocity stops.
  void setNormalizedPosition(engine::Vec2 position);
  double horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void setHorizontalNormalizedPosition(double x);
  double verticalNormalizedPosition() const { return normalizedPosition().y; }
  void setVerticalNormalizedPosition(double y);
  // The scrollbar value of an axis (the normalised position).
  double horizontalScrollbarValue() const { return horizontalNormalizedPosition(); }
  double verticalScrollbarValue() const { return verticalNormalizedPosition(); }
  // Current coasting velocity, units per second.
  engine::Vec2 velocity() const { return m_velocity; }
  void stopMovement() { m_velocity = {}; }
  bool isDragging() const { return m_dragging; }

  // Raised with the normalised position whenever the content moved.
  engine::Event<engine::Vec2>& onValueChanged() { return m_onValueChanged; }

  void onPointerDown(const engine::PointerEventData& event) override;
  void onBeginDrag(const engine::PointerEventData& event) override;
  void onDrag(const engine::PointerEventData& event) override;
  void onEndDrag(const engine::PointerEventData& event) override;
  void onScroll(const engine::PointerEventData& event, engine::Vec2 delta) override;

 protected:
  void awake() override;
  void lateUpdate() override;

 private:
  // How far the content is outside its allowed range on each axis (0 = inside).
  engine::Vec2 overshoot(engine::Vec2 contentPosition) const;
  engine::Vec2 scrollRange() const;
  void moveContentTo(engine::Vec2 position);

  engine::NodeHandle m_content;
  bool m_horizontal = false;
  bool m_vertical = true;
  MovementType m_movement = MovementType::Elastic;
  double m_elasticity = 0.1;
  bool m_inertia = true;
  double m_deceleration = 0.135;
  double m_sensitivity = 30.0;
  engine::Vec2 m_velocity;
  engine::Vec2 m_dragStartContent;
  engine::Vec2 m_dragStartPointer;
  engine::Vec2 m_lastContent;
  bool m_dragging = false;
  engine::Event<engine::Vec2> m_onValueChanged;
};

}  // namespace verbora::ui
