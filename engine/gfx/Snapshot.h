#pragma once
// Off-screen rendering: draws the engine's tree into a memory surface with
// SDL's software renderer, so snapshots need no display, no GPU and no
// video driver, and writes PNG files.
//
// One target per snapshot run; main thread only. The pixels stay valid until
// the next render() or the target's destruction.

#include "engine/core/Engine.h"
#include "engine/gfx/PictureLibrary.h"
#include "engine/gfx/SceneRenderer.h"

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

namespace verbora::gfx {

class OffscreenTarget {
 public:
  // A target of `width` x `height` pixels; nullptr (and `error`) when SDL
  // cannot make the surface or the renderer.
  static std::unique_ptr<OffscreenTarget> create(int width, int height, PictureLibrary& pictures,
                                                 std::string* error);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  // Draws the tree as it is now.
  void render(const engine::Engine& engine);
  // Writes the last render as PNG; false (and `error`) on failure.
  bool savePng(const std::filesystem::path& path, std::string* error) const;

  // The surface (ARGB8888) holding the last render.
  SDL_Surface* surface() const { return m_surface; }
  SceneRenderer& renderer() { return *m_scene; }
  int width() const { return m_surface->w; }
  int height() const { return m_surface->h; }

 private:
  OffscreenTarget() = default;
  SDL_Surface* m_surface = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  std::unique_ptr<SceneRenderer> m_scene;
};

// Runs `engine` for `seconds` of virtual time, frame by frame at 60 fps
// (calling `afterFrame` after each frame when given).
void runVirtualTime(engine::Engine& engine, double seconds,
                    const std::function<void(double)>& afterFrame = {});

}  // namespace verbora::gfx
