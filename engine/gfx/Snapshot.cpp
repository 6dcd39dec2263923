/*
 * Renders an engine's scene into a memory surface through SDL's software renderer and saves it as
 * PNG. create() builds the surface, the renderer on it and the scene renderer on that; render()
 * fills the surface that savePng() reads. runVirtualTime() is separate and advances the engine in
 * fixed steps, usually before a render.
 */
#include "engine/gfx/Snapshot.h"

#include <SDL_image.h>

#include <cmath>

namespace verbora::gfx {

std::unique_ptr<OffscreenTarget> OffscreenTarget::create(int width, int height,
                                                         PictureLibrary& pictures,
                                                         std::string* error) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    if (error) *error = "snapshot size must be between 1 and 8192 pixels per side";
    return nullptr;
  }
  // Owned from here on, so an early return lets the destructor free whatever was already made; the
  // members still null are skipped.
  std::unique_ptr<OffscreenTarget> target(new OffscreenTarget());
  target->m_surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!target->m_surface) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  target->m_renderer = SDL_CreateSoftwareRenderer(target->m_surface);
  if (!target->m_renderer) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  target->m_scene = std::make_unique<SceneRenderer>(target->m_renderer, pictures);
  return target;
}

OffscreenTarget::~OffscreenTarget() {
  // Teardown runs opposite to creation, since each object was built on the next one freed.
  m_scene.reset();
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_surface) SDL_FreeSurface(m_surface);
}

void OffscreenTarget::render(const engine::Engine& engine) {
  // Forces a full redraw, and prepare()'s result is not consulted: a snapshot is drawn on each
  // call.
  m_scene->invalidate();
  m_scene->prepare(engine, m_surface->w, m_surface->h);
  m_scene->draw();
  // SDL may batch draw commands; presenting flushes them into the surface.
  SDL_RenderPresent(m_renderer);
}

bool OffscreenTarget::savePng(const std::filesystem::path& path, std::string* error) const {
  if (IMG_SavePNG(m_surface, path.string().c_str()) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  return true;
}

void runVirtualTime(engine::Engine& engine, double seconds,
                    const std::function<void(double)>& afterFrame) {
  constexpr double kStep = 1.0 / 60.0;
  // Rounds to the nearest whole frame, with at least one: 0.5 seconds runs 30 frames, 0 seconds
  // still runs 1.
  long frames = std::max(1L, std::lround(seconds / kStep));
  for (long i = 0; i < frames; ++i) {
    engine.frame(kStep);
    if (afterFrame) afterFrame(kStep);
  }
}

}  // namespace verbora::gfx
