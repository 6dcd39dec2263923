/*
 * Turns pointer events into a held state and a click event. Press, release, exit and disabling all
 * go through setHeld, which applies the scale and colour feedback, while pointer and programmatic
 * clicks share the checks in click.
 */
#include "engine/ui/Button.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"

namespace verbora::ui {

Button::Button() { setFrameCalls(FrameCalls::None); }

void Button::setInteractable(bool interactable) {
  if (interactable == m_interactable) return;
  m_interactable = interactable;
  if (!interactable) setHeld(false);
  applyColor();
}

void Button::setTransitionColors(std::optional<ButtonColors> colors) {
  m_colors = colors;
  applyColor();
}

void Button::click() {
  if (m_interactable && isActiveAndEnabled()) m_onClick.raise();
}

void Button::onPointerDown(const engine::PointerEventData&) {
  if (m_interactable) setHeld(true);
}

void Button::onPointerUp(const engine::PointerEventData&) { setHeld(false); }

void Button::onPointerExit(const engine::PointerEventData&) { setHeld(false); }

void Button::onPointerClick(const engine::PointerEventData&) { click(); }

void Button::onDisable() { setHeld(false); }

void Button::setHeld(bool held) {
  // Repeated calls must stop here: a second press would save the shrunken scale as the rest scale,
  // so 0.95 would become 0.9025 and the release would restore 0.95 instead of 1.
  if (held == m_held) return;
  m_held = held;
  if (m_pressedScale != 1.0) {
    if (held) {
      m_restScale = node().localScale();
      node().setLocalScale(m_restScale * m_pressedScale);
    } else {
      node().setLocalScale(m_restScale);
    }
  }
  applyColor();
}

void Button::applyColor() {
  if (!m_colors) return;
  Image* image = node().getComponent<Image>();
  if (!image) return;
  // Disabled takes precedence over pressed.
  image->setColor(!m_interactable ? m_colors->disabled
                  : m_held        ? m_colors->pressed
                                  : m_colors->normal);
}

}  // namespace verbora::ui
