#pragma once
// Translates SDL input events into the engine's pointer router: mouse and
// touch presses, moves and releases in canvas units, the wheel, typed text
// and the editing keys of input fields.
//
// Window coordinates (points) are converted to drawable pixels and then to
// canvas units through the viewport the renderer drew with, so input lands
// where the player sees things at any window size and pixel density. The
// mouse events SDL synthesises from touches are ignored: the touches arrive
// themselves. Main thread only.

#include "engine/core/ApplicationState.h"
#include "engine/core/PointerRouter.h"
#include "engine/gfx/Viewport.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace verbora::gfx {

class SdlInput {
 public:
  // Input goes to `router`; pause and focus to `application` when given.
  explicit SdlInput(engine::PointerRouter& router, engine::ApplicationState* application = nullptr)
      : m_router(router), m_application(application) {}

  // The mapping from window points to canvas units: the viewport in drawable
  // pixels and the window's size in points and in pixels.
  void setGeometry(const Viewport& viewport, int windowWidth, int windowHeight, int pixelWidth,
                   int pixelHeight);
  // Posts the event to the router if it is input, or to the application
  // state if it changes pause or focus; false for other events.
  bool handle(const SDL_Event& event);
  // A window point in canvas units.
  engine::Vec2 windowToCanvas(double x, double y) const;

 private:
  bool handleWindow(const SDL_WindowEvent& event);
  int touchPointer(SDL_FingerID finger, bool create);
  void releaseTouch(SDL_FingerID finger);

  engine::PointerRouter& m_router;
  engine::ApplicationState* m_application;
  Viewport m_viewport;
  double m_pointScaleX = 1.0;
  double m_pointScaleY = 1.0;
  int m_pixelWidth = 1;
  int m_pixelHeight = 1;
  // Touch pointer ids are the slots of this list, reused once a finger lifts.
  std::vector<SDL_FingerID> m_fingers;
  std::vector<bool> m_fingerLive;
};

}  // namespace verbora::gfx
