/*
 * Opens a real window and checks that events pushed into SDL's queue reach the engine through the
 * window's own loop. Each test first runs a few frames to let the window settle, then pushes
 * events, then runs the loop again with a frame limit so that it returns. One test follows a mouse
 * press, drag and release into canvas coordinates, and the other follows minimise and restore into
 * pause notifications. Both are skipped when no display or window can be had.
 */
#include "engine/gfx/Window.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "tests/engine/gfx/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verbora::gfx {
namespace {

class Recorder : public engine::Component,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::DragHandler {
 public:
  void onPointerDown(const engine::PointerEventData& e) override {
    events.push_back("down");
    down = e.position;
  }
  void onPointerUp(const engine::PointerEventData& e) override {
    events.push_back("up");
    up = e.position;
  }
  void onDrag(const engine::PointerEventData&) override {
    // Consecutive drags are folded into one entry, so the expected list does not depend on how
    // many drag calls the two motion events lead to.
    if (events.empty() || events.back() != "drag") events.push_back("drag");
  }
  std::vector<std::string> events;
  engine::Vec2 down, up;
};

void pushMouse(Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = x;
    event.motion.y = y;
    // Marks the left button as held during the motion, as it would be in a real drag.
    event.motion.state = SDL_BUTTON_LMASK;
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = 1;
  }
  // An ASSERT in a helper returns from the helper only; the calling test records the failure but
  // carries on.
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

TEST(Window, OpensAndRoutesASynthesisedPressAndDrag) {
  // Declared before the window so that it is destroyed after it: a private Xvfb must outlive the
  // window that is shown on it.
  VirtualDisplay display;
  if (!display.ready()) GTEST_SKIP() << "no display and no Xvfb";
  PictureLibrary pictures;
  std::string error;
  auto window = Window::open({}, pictures, &error);
  if (!window) GTEST_SKIP() << "no window: " << error;

  engine::Engine engine;
  engine::Node& pad = engine.canvas().createChild("Pad");
  // The pad fills the canvas, so every point pressed below lands on the recorder's node.
  pad.stretchToParent();
  pad.addComponent<ui::Image>().setColor(ui::Color::fromHex(0x3366FF));
  auto& recorder = pad.addComponent<Recorder>();
  // Let the window settle to its real size before input is mapped.
  LoopOptions settle;
  settle.maxFrames = 3;
  EXPECT_GE(window->run(engine, settle).presented, 1);

  int w = 0, h = 0;
  // Read after the settling run, since a window manager may have changed the size that was asked
  // for.
  SDL_GetWindowSize(window->sdlWindow(), &w, &h);
  pushMouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 2);
  pushMouse(SDL_MOUSEMOTION, w / 2 + w / 4, h / 2);
  pushMouse(SDL_MOUSEMOTION, w / 2 + w / 4, h / 4);
  pushMouse(SDL_MOUSEBUTTONUP, w / 2 + w / 4, h / 4);
  // A bounded run is the watchdog: the loop cannot outlive 20 frames.
  LoopOptions bounded;
  bounded.maxFrames = 20;
  LoopStats stats = window->run(engine, bounded);
  // Reaching the limit exactly shows that nothing ended the loop early.
  EXPECT_EQ(stats.frames, 20);

  ASSERT_EQ(recorder.events, (std::vector<std::string>{"down", "drag", "up"}));
  // The expected values fit a canvas of 1080 by 1920 whose y axis points up, while SDL's points
  // down. The release is at 3/4 of the width, 810, and at 1/4 of the height from the top, which is
  // 1920 - 480 = 1440 from the bottom. The tolerance of 10 absorbs integer division and scaling.
  EXPECT_NEAR(recorder.down.x, 540, 10);
  EXPECT_NEAR(recorder.down.y, 960, 10);
  EXPECT_NEAR(recorder.up.x, 810, 10);
  EXPECT_NEAR(recorder.up.y, 1440, 10);
}

TEST(Window, MinimiseAndRestoreReachTheEngineAsPauseAndResume) {
  VirtualDisplay display;
  if (!display.ready()) GTEST_SKIP() << "no display and no Xvfb";
  PictureLibrary pictures;
  std::string error;
  auto window = Window::open({}, pictures, &error);
  if (!window) GTEST_SKIP() << "no window: " << error;
  engine::Engine engine;
  std::vector<bool> pauses;
  engine::Subscription subscription = engine.application().onApplicationPause().subscribe(
      [&](bool paused) { pauses.push_back(paused); });
  LoopOptions frames;
  frames.maxFrames = 3;
  window->run(engine, frames);
  pauses.clear();  // whatever the display said while the window appeared

  for (SDL_WindowEventID id : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // The event carries the id of the real window, as one sent by the display would.
    event.window.windowID = SDL_GetWindowID(window->sdlWindow());
    event.window.event = id;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    // Each event gets its own run, so the state can be checked between the two; the frame limit
    // must end the run even while the engine is paused.
    window->run(engine, frames);
    EXPECT_EQ(engine.application().isPaused(), id == SDL_WINDOWEVENT_MINIMIZED);
  }
  // Exactly one notification per change: a repeated pause or resume would lengthen the list.
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace verbora::gfx
