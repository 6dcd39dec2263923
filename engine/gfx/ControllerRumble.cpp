/*
 * Opens the first SDL game controller that reports rumble support and keeps its handle until
 * destruction.
 */
#include "engine/gfx/ControllerRumble.h"

#include <SDL.h>

#include <algorithm>

namespace verbora::gfx {

std::unique_ptr<ControllerRumble> ControllerRumble::open() {
  // The subsystem is started only if it is not already running.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    return nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* controller = SDL_GameControllerOpen(i);
    if (!controller) continue;
    if (SDL_GameControllerHasRumble(controller))
      return std::unique_ptr<ControllerRumble>(new ControllerRumble(controller));
    // Closes a controller that cannot rumble before trying the next, so its handle does not leak.
    SDL_GameControllerClose(controller);
  }
  return nullptr;
}

ControllerRumble::~ControllerRumble() {
  stop();
  SDL_GameControllerClose(m_controller);
}

void ControllerRumble::rumble(std::int64_t milliseconds) {
  // Limits one call to ten seconds: 60,000 becomes 10,000 and a negative value 0.
  const auto duration = static_cast<Uint32>(std::clamp<std::int64_t>(milliseconds, 0, 10'000));
  SDL_GameControllerRumble(m_controller, 0xFFFF, 0xFFFF, duration);
}

void ControllerRumble::stop() { SDL_GameControllerRumble(m_controller, 0, 0, 0); }

}  // namespace verbora::gfx
