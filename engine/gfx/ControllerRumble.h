#pragma once
// The rumble of a connected game controller, the desktop's nearest thing to
// a phone's vibrator. open() finds the first controller that can rumble;
// with none connected there is nothing to open and callers fall back to no
// vibration at all.
//
// Main thread only (SDL's game-controller calls); the window's SDL must be
// initialised first.

#include <cstdint>
#include <memory>

struct _SDL_GameController;

namespace verbora::gfx {

class ControllerRumble {
 public:
  // The first connected controller that can rumble, or null.
  static std::unique_ptr<ControllerRumble> open();
  ~ControllerRumble();
  ControllerRumble(const ControllerRumble&) = delete;
  ControllerRumble& operator=(const ControllerRumble&) = delete;

  // Rumbles both motors at full strength for `milliseconds` (a later call
  // replaces a running one).
  void rumble(std::int64_t milliseconds);
  // Stops a running rumble.
  void stop();

 private:
  explicit ControllerRumble(_SDL_GameController* controller) : m_controller(controller) {}
  _SDL_GameController* m_controller;
};

}  // namespace verbora::gfx
