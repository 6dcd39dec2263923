#include "engine/gfx/CachedLayer.h"

#include "engine/io/Log.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace verbora::gfx {
namespace {

// The target holds premultiplied colour: its pixels are added as they are,
// and what is under them is kept by the share they leave uncovered.
SDL_BlendMode premultipliedOver() {
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                    SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SDL_Texture* makeTarget(SDL_Renderer* renderer, int width, int height) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, width, height);
  if (!texture) return nullptr;
  if (SDL_SetTextureBlendMode(texture, premultipliedOver()) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  // Drawn back pixel for pixel: no filtering.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return texture;
}

}  // namespace

bool CachedLayer::isSupported() {
  if (!m_allowed) return false;
  if (m_support == Support::Unknown) {
    SDL_Texture* probe =
        SDL_RenderTargetSupported(m_renderer) ? makeTarget(m_renderer, 1, 1) : nullptr;
    m_support = probe ? Support::Yes : Support::No;
    if (probe) SDL_DestroyTexture(probe);
  }
  return m_support == Support::Yes;
}

void CachedLayer::setAllowed(bool allowed) {
  m_allowed = allowed;
  if (!allowed) release();
}

bool CachedLayer::holds(std::uint64_t hash, int width, int height) const {
  return m_texture && hash != 0 && m_hash == hash && m_width == width && m_height == height;
}

bool CachedLayer::beginBuild(int width, int height) {
  if (!isSupported() || width <= 0 || height <= 0) return false;
  if (!m_texture || m_width != width || m_height != height) {
    m_texture.reset();
#if defined(__GLIBC__)
    // The layer is first kept a few frames after a screen opened, when its
    // first raster has left freed pages in the heap: handing them back
    // before the texture (and the driver's code for drawing into it) is
    // made keeps the process's peak at what that raster reached.
    ::malloc_trim(0);
#endif
    m_texture.reset(makeTarget(m_renderer, width, height));
    m_width = m_texture ? width : 0;
    m_height = m_texture ? height : 0;
    if (!m_texture) {
      io::logWarning("gfx", "cached layer not created", {{"error", SDL_GetError()}});
      m_support = Support::No;
      return false;
    }
  }
  m_hash = 0;
  if (SDL_SetRenderTarget(m_renderer, m_texture.get()) != 0) {
    m_support = Support::No;
    release();
    return false;
  }
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
  SDL_RenderClear(m_renderer);
  return true;
}

void CachedLayer::endBuild(std::uint64_t hash) {
  SDL_SetRenderTarget(m_renderer, nullptr);
  m_hash = hash;
  ++m_builds;
}

void CachedLayer::composite(const SDL_Rect& area) {
  if (!m_texture) return;
  SDL_RenderCopy(m_renderer, m_texture.get(), &area, &area);
}

void CachedLayer::release() {
  m_texture.reset();
  m_width = m_height = 0;
  m_hash = 0;
}

}  // namespace verbora::gfx
