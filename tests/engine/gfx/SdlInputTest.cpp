// SDL's window and application events reach the engine's application state
// as pause, resume and focus, without a window: the events are made here
// and handed to SdlInput as the window loop would.
#include "engine/gfx/SdlInput.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verbora::gfx {
namespace {

// Only the type and the sub-event are filled in. No window id is set, so these tests drive the
// handler without a real window behind the event.
SDL_Event windowEvent(SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = id;
  return event;
}

SDL_Event appEvent(SDL_EventType type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

TEST(SdlInputTest, WindowEventsBecomePauseAndFocusChangesRaisedOncePerChange) {
  engine::Engine engine;
  SdlInput input(engine.pointer(), &engine.application());
  std::vector<std::string> seen;
  engine::SubscriptionSet subs;
  // Both subscriptions write into one vector, so a row can check the order of notifications as
  // well as which ones were raised.
  subs += engine.application().onApplicationPause().subscribe(
      [&](bool paused) { seen.push_back(paused ? "pause" : "resume"); });
  subs += engine.application().onApplicationFocus().subscribe(
      [&](bool focused) { seen.push_back(focused ? "focus" : "blur"); });

  struct Case {
    SDL_Event event;
    bool paused, focused;
    // An empty list is a check too: the event must raise nothing, not merely leave the state as it
    // was.
    std::vector<std::string> raised;
  };
  // The rows form one sequence, because engine and input live across the whole loop. HIDDEN after
  // MINIMIZED raises nothing since the state is already paused, while the later HIDDEN starts from
  // a running state and raises "pause". Moving or removing a row changes what the following rows
  // must expect. Pause and focus are tracked apart: going to the background pauses but leaves the
  // focus true.
  const std::vector<Case> cases = {
      {windowEvent(SDL_WINDOWEVENT_SHOWN), false, true, {}},  // already in sight
      {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), false, false, {"blur"}},
      {windowEvent(SDL_WINDOWEVENT_MINIMIZED), true, false, {"pause"}},
      {windowEvent(SDL_WINDOWEVENT_HIDDEN), true, false, {}},  // still out of sight
      {windowEvent(SDL_WINDOWEVENT_RESTORED), false, false, {"resume"}},
      {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), false, true, {"focus"}},
      {windowEvent(SDL_WINDOWEVENT_MOVED), false, true, {}},
      {appEvent(SDL_APP_WILLENTERBACKGROUND), true, true, {"pause"}},
      {appEvent(SDL_APP_DIDENTERFOREGROUND), false, true, {"resume"}},
      {windowEvent(SDL_WINDOWEVENT_HIDDEN), true, true, {"pause"}},
      {windowEvent(SDL_WINDOWEVENT_SHOWN), false, true, {"resume"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // Drops what earlier rows raised, so the comparison below covers this event alone.
    seen.clear();
    input.handle(cases[i].event);
    EXPECT_EQ(engine.application().isPaused(), cases[i].paused);
    EXPECT_EQ(engine.application().isFocused(), cases[i].focused);
    EXPECT_EQ(seen, cases[i].raised);
  }
}

}  // namespace
}  // namespace verbora::gfx
