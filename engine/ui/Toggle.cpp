/*
 * Keeps an on/off state and mirrors it in a checkmark node's active flag.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Node.h"

namespace verbora::ui {

Toggle::Toggle() { setFrameCalls(FrameCalls::None); }

void Toggle::setIsOn(bool on) {
  if (on == m_on) return;
  m_on = on;
  // The checkmark is updated before the event, so listeners already see the new state.
  refreshView();
  m_onValueChanged.raise(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  m_on = on;
  refreshView();
}

void Toggle::setCheckmark(engine::Node& node) {
  m_checkmark = node.handle();
  refreshView();
}

void Toggle::onPointerClick(const engine::PointerEventData&) {
  if (m_interactable) setIsOn(!m_on);
}

void Toggle::refreshView() {
  if (engine::Node* mark = m_checkmark.get()) mark->setActive(m_on);
}

}  // namespace verbora::ui
