#include "engine/gfx/Window.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace verbora::gfx {
namespace {

// Starts a private Xvfb when no display is set, and stops it at the end.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
      m_ready = true;
      return;
    }
    for (int number = 90 + getpid() % 50; number < 200 && !m_ready; number += 7) {
      std::string name = ":" + std::to_string(number);
      if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) continue;
      std::vector<std::string> args{"Xvfb",         name,        "-screen", "0",
                                    "1280x1024x24", "-nolisten", "tcp"};
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      if (posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) return;
      for (int i = 0; i < 100; ++i) {
        if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
          setenv("DISPLAY", name.c_str(), 1);
          m_ready = true;
          break;
        }
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
          m_pid = -1;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
  }
  ~VirtualDisplay() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
      unsetenv("DISPLAY");
    }
  }
  bool ready() const { return m_ready; }

 private:
  pid_t m_pid = -1;
  bool m_ready = false;
};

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
    event.motion.state = SDL_BUTTON_LMASK;
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = 1;
  }
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

TEST(Window, OpensAndRoutesASynthesisedPressAndDrag) {
  VirtualDisplay display;
  if (!display.ready()) GTEST_SKIP() << "no display and no Xvfb";
  PictureLibrary pictures;
  std::string error;
  auto window = Window::open({}, pictures, &error);
  if (!window) GTEST_SKIP() << "no window: " << error;

  engine::Engine engine;
  engine::Node& pad = engine.canvas().createChild("Pad");
  pad.stretchToParent();
  pad.addComponent<ui::Image>().setColor(ui::Color::fromHex(0x3366FF));
  auto& recorder = pad.addComponent<Recorder>();
  // Let the window settle to its real size before input is mapped.
  LoopOptions settle;
  settle.maxFrames = 3;
  EXPECT_GE(window->run(engine, settle).presented, 1);

  int w = 0, h = 0;
  SDL_GetWindowSize(window->sdlWindow(), &w, &h);
  pushMouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 2);
  pushMouse(SDL_MOUSEMOTION, w / 2 + w / 4, h / 2);
  pushMouse(SDL_MOUSEMOTION, w / 2 + w / 4, h / 4);
  pushMouse(SDL_MOUSEBUTTONUP, w / 2 + w / 4, h / 4);
  // A bounded run is the watchdog: the loop cannot outlive 20 frames.
  LoopOptions bounded;
  bounded.maxFrames = 20;
  LoopStats stats = window->run(engine, bounded);
  EXPECT_EQ(stats.frames, 20);

  ASSERT_EQ(recorder.events, (std::vector<std::string>{"down", "drag", "up"}));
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
    event.window.windowID = SDL_GetWindowID(window->sdlWindow());
    event.window.event = id;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    window->run(engine, frames);
    EXPECT_EQ(engine.application().isPaused(), id == SDL_WINDOWEVENT_MINIMIZED);
  }
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace verbora::gfx
