#pragma once
// The renderer: a view of the engine's node tree.
//
// Every frame it walks the tree in draw order and turns each visual widget
// (ui::Image, ui::Label, ui::Polyline, ui::ParticleEmitter) into textured
// quads: the widget is described (Visual.h), rasterised by cairo/pango into a
// texture cached per component until its version or on-screen pixel size
// changes, and composited with the node's world transform, the tint and the
// accumulated opacity. Clipping nodes (scroll views) clip their subtree.
// A plain rectangle (one colour, square corners, no picture, gradient,
// border or shadow) whose edges fall on whole pixels is drawn from one
// shared white texel: its raster would be the same colour edge to edge, and
// a software driver spends tens of KiB on every texture it draws from.
// A visual that lies wholly outside its clip (the canvas, or a clipping
// ancestor: the off-screen pages of a carousel, the rows of a list scrolled
// away) is neither rasterised nor drawn, so it holds no texture; its cached
// texture, if it had one, ages out like any unused one.
//
// The renderer never changes the tree. When a frame's draw list is the same
// as the one last drawn, prepare() says so and the window loop skips drawing
// and presenting: an idle screen costs a tree walk, not a redraw.
//
// A picture drawn with a texture offset (the game screen's slowly scrolling
// background) splits the frame: what is drawn after the last such picture
// is the layer above it. When a frame is drawn whose layer is the same as in
// the frame drawn before it (only what lies under it moved), the layer is
// drawn once into a texture of its own (CachedLayer.h), and each later
// frame with that same layer draws the background and then that one
// texture. When only something high in the layer moves on (a tutorial
// hand over the board), the still part under it is kept the same way once
// it has stood still for two drawn frames and covers at least a canvas of
// pixels, and what lies above it is drawn directly on top. A layer that
// changes low down from one drawn frame to the next is drawn directly, as
// without a cache. Renderers without render targets or custom blend modes
// (the software one of snapshots) always draw directly.
//
// Owned by the window or the snapshot target, after the SDL_Renderer it
// draws with and before the PictureLibrary it reads. Main thread only.

#include "engine/core/Engine.h"
#include "engine/gfx/CachedLayer.h"
#include "engine/gfx/Compositor.h"
#include "engine/gfx/PictureLibrary.h"
#include "engine/gfx/Rasterizer.h"
#include "engine/gfx/TextureCache.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace verbora::ui {
class Image;
class Label;
class Polyline;
class ParticleEmitter;
}  // namespace verbora::ui

namespace verbora::gfx {

struct RenderStats {
  int visuals = 0;     // visuals drawn in the last prepared frame
  int rasterised = 0;  // of which re-rasterised
  int culled = 0;      // visuals wholly outside their clip: not rasterised, not drawn
  int quads = 0;
  int batches = 0;                // draw calls onto the target in the last draw()
  bool layerCached = false;       // the last draw() took the layer from its cached texture
  int layerBatches = 0;           // batches that texture stood in for
  std::uint64_t layerBuilds = 0;  // layers drawn into the cached texture so far
  TextureCacheStats cache;
};

class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, PictureLibrary& pictures);

  // Maps a label's font key ("ui", "display") to a fontconfig family
  // ("Quicksand Bold"); keys without an entry are used as family names.
  void setFontFamily(std::string key, std::string family);
  // Colour of the bars around a letter-boxed canvas.
  void setLetterboxColor(const Color& color) { m_letterbox = color; }
  // Colour under everything on the canvas.
  void setClearColor(const Color& color) { m_clear = color; }
  // Allows (the default) or forbids keeping the layer above a scrolling
  // picture in a texture of its own (forbidden: every frame drawn directly).
  void setLayerCache(bool allowed) { m_layer.setAllowed(allowed); }

  // Builds the frame for a target of `pixelWidth` x `pixelHeight`; returns
  // true when it differs from the frame last drawn (or nothing was drawn yet).
  bool prepare(const engine::Engine& engine, int pixelWidth, int pixelHeight);
  // Clears the target and draws the prepared frame (present is the caller's).
  void draw();
  // Forgets the last drawn frame (and the cached layer's pixels) so that the
  // next prepare() reports a change (after an expose, a resize or a lost target).
  void invalidate() {
    m_lastDrawnHash = 0;
    m_layer.forget();
  }
  // A new scene replaced the old one: drops the old scene's textures, and
  // the next prepare() draws nothing (the old picture stays up one frame
  // more). The new scene's components start in its first frame; drawn
  // before that, every panel that hides itself on start would be
  // rasterised and flash on screen, and its textures would stay until idle.
  void sceneReplaced();

  RenderStats stats() const { return m_stats; }
  const Viewport& viewport() const { return m_viewport; }
  TextureCache& cache() { return m_cache; }
  Rasterizer& rasterizer() { return m_rasterizer; }

  // The description the renderer rasterises for a widget (tests, tools).
  Visual describe(const ui::Image& image) const;
  Visual describe(const ui::Label& label) const;
  Visual describe(const ui::Polyline& line) const;

 private:
  using Describe = std::function<Visual()>;
  const CachedTexture* textureFor(std::uint64_t owner, std::uint64_t version,
                                  const engine::Rect& rect, double pixelsPerUnit,
                                  const Describe& describe);
  // Each returns false when the visual was culled (outside the clip).
  bool drawImage(const ui::Image& image, const engine::DrawItem& item, double ppu);
  bool drawLabel(const ui::Label& label, const engine::DrawItem& item, double ppu);
  bool drawPolyline(const ui::Polyline& line, const engine::DrawItem& item, double ppu);
  bool drawParticles(const ui::ParticleEmitter& emitter, const engine::DrawItem& item, double ppu);
  // Marks the end of the base when `image` scrolls its picture.
  void markScrolling(const ui::Image& image);
  // A hash of the first `count` batches above the scrolling picture.
  std::uint64_t layerHash(std::size_t count) const;
  std::uint64_t hashFrame() const;
  // Draws the letter-box bars and the canvas colour.
  void drawBackdrop();
  // The canvas in target pixels.
  SDL_Rect canvasPixels() const;
  // True when `rect` placed by `world` covers whole pixels exactly, at the
  // pixel scale a raster of it would be made at (`ppu`).
  bool coversWholePixels(const engine::Affine& world, const engine::Rect& rect, double ppu) const;
  // The shared 1 x 1 white texture for plain rectangles (null if refused).
  const CachedTexture* whiteTexel();

  SDL_Renderer* m_renderer;
  Rasterizer m_rasterizer;
  TextureCache m_cache;
  Compositor m_compositor;
  Viewport m_viewport;
  std::map<std::string, std::string, std::less<>> m_fonts;
  Color m_letterbox = Color::fromHex(0x1B1E3C);
  Color m_clear = Color::fromHex(0x2A2F5A);
  RenderStats m_stats;
  std::uint64_t m_preparedHash = 0;
  std::uint64_t m_lastDrawnHash = 0;
  std::uint64_t m_rasterisedBefore = 0;
  bool m_skipFrame = false;
  int m_pixelWidth = 0;
  int m_pixelHeight = 0;
  // The prepared frame's first batch above the last scrolling picture (0:
  // none) and the hash of each batch from there on; the same hashes in the
  // frame drawn before, and how many of them were still then; how many
  // batches from the first the cached layer holds.
  std::size_t m_layerStart = 0;
  std::vector<std::uint64_t> m_layerHashes;
  std::vector<std::uint64_t> m_previousHashes;
  std::size_t m_previousStill = 0;
  std::size_t m_keptBatches = 0;
  CachedLayer m_layer;
  struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };
  std::unique_ptr<SDL_Texture, TextureDeleter> m_white;
  CachedTexture m_whiteTexel;
};

}  // namespace verbora::gfx
