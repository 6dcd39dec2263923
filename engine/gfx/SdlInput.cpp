/*
 * Turns SDL events into PointerRouter inputs and into pause and focus changes. setGeometry() has
 * to run first, and again after each size change, because mouse and touch positions are both
 * converted with the numbers it stores. handle() then builds one Input per event and posts it at
 * the end of the function; a finger going down or up posts an extra Move ahead of it. Window and
 * app lifecycle events go to the optional ApplicationState instead. Touch ids are slots in two
 * parallel lists that must keep equal length.
 */
#include "engine/gfx/SdlInput.h"

namespace verbora::gfx {

using engine::PointerRouter;

// Stores the viewport and derives pixels per window point for each axis. A window 400 points wide
// with an 800 pixel drawable gives 800 / 400 = 2.0. Sizes of zero or less are replaced by 1 pixel,
// or by a scale of 1.0, so there is no division by zero.
void SdlInput::setGeometry(const Viewport& viewport, int windowWidth, int windowHeight,
                           int pixelWidth, int pixelHeight) {
  m_viewport = viewport;
  m_pixelWidth = pixelWidth > 0 ? pixelWidth : 1;
  m_pixelHeight = pixelHeight > 0 ? pixelHeight : 1;
  m_pointScaleX = windowWidth > 0 ? double(m_pixelWidth) / windowWidth : 1.0;
  m_pointScaleY = windowHeight > 0 ? double(m_pixelHeight) / windowHeight : 1.0;
}

// Goes from points to pixels to canvas units, flipping y on the way. With a 270x480 point window,
// 540x960 pixels and a 1080x1920 canvas, point (100, 50) becomes pixel (200, 100), then canvas
// (400, 1720).
engine::Vec2 SdlInput::windowToCanvas(double x, double y) const {
  return m_viewport.toCanvas({x * m_pointScaleX, y * m_pointScaleY});
}

// Finds the slot of a live finger; with `create` it takes the first free slot, or appends one.
// Fingers A and B get 0 and 1; once A lifts, the next finger gets 0 while B keeps 1. An unknown
// finger without `create` gives -2, which handle() takes as a reason to drop the event.
int SdlInput::touchPointer(SDL_FingerID finger, bool create) {
  for (std::size_t i = 0; i < m_fingers.size(); ++i) {
    if (m_fingerLive[i] && m_fingers[i] == finger) return int(i);
  }
  if (!create) return -2;
  for (std::size_t i = 0; i < m_fingers.size(); ++i) {
    if (!m_fingerLive[i]) {
      m_fingers[i] = finger;
      m_fingerLive[i] = true;
      return int(i);
    }
  }
  m_fingers.push_back(finger);
  m_fingerLive.push_back(true);
  return int(m_fingers.size() - 1);
}

// Marks the slot free but does not erase it, since erasing would shift the ids of fingers still
// down.
void SdlInput::releaseTouch(SDL_FingerID finger) {
  for (std::size_t i = 0; i < m_fingers.size(); ++i) {
    if (m_fingerLive[i] && m_fingers[i] == finger) m_fingerLive[i] = false;
  }
}

// Maps visibility to pause and keyboard focus to focus, as two separate states: losing focus alone
// does not pause. Without an application nothing is consumed.
bool SdlInput::handleWindow(const SDL_WindowEvent& event) {
  if (!m_application) return false;
  switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      m_application->setPaused(true);
      return true;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      m_application->setPaused(false);
      return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      m_application->setFocused(true);
      return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      m_application->setFocused(false);
      return true;
    default:
      return false;
  }
}

// True means the event was recognised, even when nothing was posted, as for a right click or an
// unmapped key.
bool SdlInput::handle(const SDL_Event& event) {
  PointerRouter::Input input;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      return handleWindow(event.window);
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      if (!m_application) return false;
      // One call serves both events: the comparison is true on entering the background and false
      // on returning.
      m_application->setPaused(event.type == SDL_APP_WILLENTERBACKGROUND);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        return true;
      input.kind = event.type == SDL_MOUSEBUTTONDOWN ? PointerRouter::InputKind::Press
                                                     : PointerRouter::InputKind::Release;
      input.position = windowToCanvas(event.button.x, event.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
      input.kind = PointerRouter::InputKind::Move;
      input.position = windowToCanvas(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
      int x = 0, y = 0;
      // The position is taken from SDL's current mouse state, in window points like the other
      // mouse events, so the scroll lands under the cursor.
      SDL_GetMouseState(&x, &y);
      input.kind = PointerRouter::InputKind::Scroll;
      input.position = windowToCanvas(x, y);
      input.scrollDelta = {double(event.wheel.x), double(event.wheel.y)};
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Only a finger going down may claim a slot. A motion or lift for a finger that has none is
      // swallowed.
      bool down = event.type == SDL_FINGERDOWN;
      int id = touchPointer(event.tfinger.fingerId, down);
      if (id < 0) return true;
      input.pointerId = id;
      // SDL reports fingers as fractions of the window, so they scale straight to pixels without
      // the point scale: 0.5 across 1080 pixels is pixel 540.
      input.position =
          m_viewport.toCanvas({event.tfinger.x * m_pixelWidth, event.tfinger.y * m_pixelHeight});
      if (down) {
        // Touches hover only while pressed: place the pointer, then press.
        PointerRouter::Input move = input;
        move.kind = PointerRouter::InputKind::Move;
        m_router.post(move);
        input.kind = PointerRouter::InputKind::Press;
      } else if (event.type == SDL_FINGERUP) {
        // The lift may be somewhere the last motion did not report, so the pointer is moved there
        // before the release.
        PointerRouter::Input move = input;
        move.kind = PointerRouter::InputKind::Move;
        m_router.post(move);
        input.kind = PointerRouter::InputKind::Release;
        // The slot can be freed before the Release is posted because input.pointerId already holds
        // the id.
        releaseTouch(event.tfinger.fingerId);
      } else {
        input.kind = PointerRouter::InputKind::Move;
      }
      break;
    }
    case SDL_TEXTINPUT:
      input.kind = PointerRouter::InputKind::Text;
      input.text = event.text.text;
      break;
    case SDL_KEYDOWN: {
      input.kind = PointerRouter::InputKind::KeyPress;
      switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
          input.key = engine::Key::Backspace;
          break;
        case SDLK_DELETE:
          input.key = engine::Key::Delete;
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          input.key = engine::Key::Enter;
          break;
        case SDLK_ESCAPE:
          input.key = engine::Key::Escape;
          break;
        case SDLK_TAB:
          input.key = engine::Key::Tab;
          break;
        case SDLK_LEFT:
          input.key = engine::Key::Left;
          break;
        case SDLK_RIGHT:
          input.key = engine::Key::Right;
          break;
        case SDLK_HOME:
          input.key = engine::Key::Home;
          break;
        case SDLK_END:
          input.key = engine::Key::End;
          break;
        case SDLK_v:
          // Without Ctrl, V posts nothing here; the typed letter comes through SDL_TEXTINPUT.
          if (event.key.keysym.mod & KMOD_CTRL) {
            // Paste arrives as typed text.
            if (char* text = SDL_GetClipboardText()) {
              input.kind = PointerRouter::InputKind::Text;
              input.text = text;
              SDL_free(text);
              // Leaves the key switch so the text is posted below. An empty clipboard goes on to
              // the return and posts nothing.
              if (!input.text.empty()) break;
            }
          }
          return true;
        default:
          return true;
      }
      break;
    }
    default:
      return false;
  }
  m_router.post(std::move(input));
  return true;
}

}  // namespace verbora::gfx
