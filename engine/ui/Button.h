#pragma once
// Button: raises onClick when pressed and released over its node while
// interactable. Optional feedback: a pressed scale (the node shrinks while
// held) and transition colours applied to the Image on the same node.
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Geometry.h"
#include "engine/core/PointerEvents.h"
#include "engine/ui/Color.h"

#include <optional>

namespace verbora::ui {

struct ButtonColors {
  Color normal = Color::white();
  Color pressed{0.8f, 0.8f, 0.8f, 1.0f};
  Color disabled{0.6f, 0.6f, 0.6f, 0.5f};
};

class Button : public engine::Component,
               public engine::PointerDownHandler,
               public engine::PointerUpHandler,
               public engine::PointerClickHandler,
               public engine::PointerExitHandler {
 public:
  Button();

  // Raised on each click while interactable.
  engine::Event<>& onClick() { return m_onClick; }

  bool interactable() const { return m_interactable; }
  void setInteractable(bool interactable);
  // Scale factor while held (1 = no feedback; 0.95 is a gentle press).
  double pressedScale() const { return m_pressedScale; }
  void setPressedScale(double factor) { m_pressedScale = factor; }
  // Colours for the Image on this node; none = the image keeps its colour.
  void setTransitionColors(std::optional<ButtonColors> colors);
  bool isHeld() const { return m_held; }

  // Raises onClick as if clicked (when interactable).
  void click();

  void onPointerDown(const engine::PointerEventData& event) override;
  void onPointerUp(const engine::PointerEventData& event) override;
  void onPointerClick(const engine::PointerEventData& event) override;
  void onPointerExit(const engine::PointerEventData& event) override;

 protected:
  void onDisable() override;

 private:
  void setHeld(bool held);
  void applyColor();

  engine::Event<> m_onClick;
  bool m_interactable = true;
  bool m_held = false;
  double m_pressedScale = 1.0;
  engine::Vec2 m_restScale{1, 1};
  std::optional<ButtonColors> m_colors;
};

}  // namespace verbora::ui
