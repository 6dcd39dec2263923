#pragma once
// The game window: an SDL window with a renderer at the drawable (pixel)
// size, so the picture is sharp on high-density screens, and the loop that
// runs the engine in it.
//
// The loop, once per frame: poll SDL events (input to the pointer router,
// minimise/restore and focus to the engine's ApplicationState, quit,
// expose/resize) -> engine.frame(dt) -> the frame hook (audio, web
// requests) -> render -> present -> sleep to the next deadline. A frame whose
// draw list is unchanged is neither drawn nor presented, so an idle screen
// keeps the core nearly idle. vsync is requested where the driver has it;
// the pacer holds the rate either way.
//
// One Window per process (SDL's video subsystem is process-wide). Main
// thread only.

#include "engine/core/Engine.h"
#include "engine/gfx/FramePacer.h"
#include "engine/gfx/PictureLibrary.h"
#include "engine/gfx/SceneRenderer.h"
#include "engine/gfx/SdlInput.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

namespace verbora::gfx {

struct WindowConfig {
  std::string title = "Verbora";
  int width = 540;   // points
  int height = 960;  // points
  bool vsync = true;
};

struct LoopOptions {
  // Stop after this many frames (0 = run until the window closes).
  long maxFrames = 0;
  // Stop after this many real seconds (0 = no limit).
  double maxSeconds = 0;
  // Called after engine.frame(dt) with the frame's delta, before rendering.
  std::function<void(double dt)> afterFrame;
};

struct LoopStats {
  long frames = 0;
  long presented = 0;  // frames that were drawn and presented
};

class Window {
 public:
  // Opens the window; nullptr (and `error`) when SDL video or the window
  // cannot be had (no display).
  static std::unique_ptr<Window> open(const WindowConfig& config, PictureLibrary& pictures,
                                      std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Runs the loop on `engine` until the window closes, quit() or a limit.
  LoopStats run(engine::Engine& engine, const LoopOptions& options = {});
  // Handles one SDL event as the loop would (tests push events and pump).
  void handleEvent(const SDL_Event& event, engine::Engine& engine);
  // Makes run() return after the current frame.
  void quit() { m_quit = true; }

  SDL_Window* sdlWindow() const { return m_window; }
  SDL_Renderer* sdlRenderer() const { return m_renderer; }
  SceneRenderer& renderer() { return *m_scene; }
  // Drawable size in pixels.
  void pixelSize(int& width, int& height) const;
  // True when the renderer presents in step with the display.
  bool hasVsync() const { return m_vsync; }

 private:
  Window() = default;
  void updateGeometry(engine::Engine& engine, SdlInput& input);

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  std::unique_ptr<SceneRenderer> m_scene;
  FramePacer m_pacer;
  bool m_vsync = false;
  bool m_quit = false;
};

}  // namespace verbora::gfx
