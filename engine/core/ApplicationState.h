#pragma once
// ApplicationState: whether the application is in the foreground and
// whether it has the keyboard focus, as the windowing system reports them.
//
// Pause means the player cannot see the game: the window was minimised or
// hidden (on a phone, the application went to the background). Focus is
// weaker: the window is still on screen but another one takes the keys, as
// when the player switches to a chat to paste a room code. The two are kept
// apart so that a game left visible beside another window goes on as usual.
//
// The window loop (or a test standing in for it) reports changes with
// setPaused/setFocused; each raises its event only when the state really
// changes, so repeated reports from the windowing system (minimise, then
// hide) reach listeners once. Handlers run at once, on the caller's thread,
// between frames. Owned by the Engine; main thread only.

#include "engine/core/Event.h"

namespace verbora::engine {

class ApplicationState {
 public:
  // Raised with true when the application goes out of sight and with false
  // when it is back.
  Event<bool>& onApplicationPause() { return m_pause; }
  // Raised with true when the window gains the keyboard focus and with
  // false when it loses it.
  Event<bool>& onApplicationFocus() { return m_focus; }

  bool isPaused() const { return m_paused; }
  bool isFocused() const { return m_focused; }

  // Records the foreground state; raises onApplicationPause on a change.
  void setPaused(bool paused);
  // Records the focus; raises onApplicationFocus on a change.
  void setFocused(bool focused);

 private:
  Event<bool> m_pause;
  Event<bool> m_focus;
  bool m_paused = false;
  bool m_focused = true;
};

}  // namespace verbora::engine
