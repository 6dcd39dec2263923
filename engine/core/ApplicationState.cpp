/*
 * Stores each pause or focus change before raising its event, so handlers reading the state see
 * the new value.
 */
#include "engine/core/ApplicationState.h"

namespace verbora::engine {

void ApplicationState::setPaused(bool paused) {
  if (paused == m_paused) return;
  m_paused = paused;
  m_pause.raise(paused);
}

void ApplicationState::setFocused(bool focused) {
  if (focused == m_focused) return;
  m_focused = focused;
  m_focus.raise(focused);
}

}  // namespace verbora::engine
