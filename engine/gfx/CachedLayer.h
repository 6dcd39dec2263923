#pragma once
// A part of the frame kept as pixels in a texture of its own, so that a
// redraw of what lies under it does not redraw it too.
//
// The game screen's background scrolls slowly under a board, bars and
// panels that stand still; every whole pixel of scroll would otherwise
// redraw the whole scene, which on a software GL driver is most of a
// screen's cost at rest. The layer is drawn once into a render target
// cleared to transparent, with the scene's usual blending (source alpha
// over), which leaves premultiplied colour and the coverage in the target;
// drawn back with the premultiplied "over" blend it gives what drawing its
// quads straight onto the background gives, to within a rounding step.
//
// Only renderers with render targets and custom blend modes can keep one
// (the GL window; SDL's software renderer, used for snapshots, has no custom
// blend modes, so it always draws directly).
//
// Owned by the SceneRenderer, destroyed before the SDL_Renderer it was made
// for. Main thread only.

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace verbora::gfx {

class CachedLayer {
 public:
  explicit CachedLayer(SDL_Renderer* renderer) : m_renderer(renderer) {}

  // True when the renderer can keep a layer (asked once, then remembered).
  bool isSupported();
  // Forbids (false) or allows the layer; a forbidden layer is freed and
  // isSupported() answers false.
  void setAllowed(bool allowed);
  // True when the texture holds the layer that hashes to `hash`, made for a
  // target of `width` x `height` pixels.
  bool holds(std::uint64_t hash, int width, int height) const;
  // Makes the layer's texture (re-made at a new size) the renderer's
  // target, cleared to transparent; false when it cannot be had.
  bool beginBuild(int width, int height);
  // Returns drawing to the window; the texture now holds the layer `hash`.
  void endBuild(std::uint64_t hash);
  // Draws the layer's pixels inside `area` (target pixels) over what the
  // current target holds.
  void composite(const SDL_Rect& area);
  // The pixels may be gone (a lost target, an expose): the next use rebuilds.
  void forget() { m_hash = 0; }
  // Frees the texture (a screen with nothing to keep).
  void release();
  // Layers drawn into the texture since it was made.
  std::uint64_t builds() const { return m_builds; }

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };
  enum class Support { Unknown, Yes, No };

  SDL_Renderer* m_renderer;
  Support m_support = Support::Unknown;
  bool m_allowed = true;
  std::unique_ptr<SDL_Texture, TextureDeleter> m_texture;
  int m_width = 0;
  int m_height = 0;
  std::uint64_t m_hash = 0;
  std::uint64_t m_builds = 0;
};

}  // namespace verbora::gfx
