#pragma once
// Puts cached textures on an SDL_Renderer as transformed, tinted quads.
//
// Quads are collected into batches: consecutive quads with the same texture
// and clip rectangle go to the renderer in one SDL_RenderGeometry call.
// Partial fills (horizontal, vertical, radial) are cut from the geometry, so
// a filling bar never re-rasterises.
//
// A frame can be cut into two ranges of batches (splitBatches()): the
// renderer keeps what lies above a scrolling background in a texture of its
// own, and hashes and flushes each range apart.
//
// One per renderer; main thread only. A frame is begin() ... add...() ...
// flush(); nothing reaches the renderer before flush().

#include "engine/core/Geometry.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/TextureCache.h"
#include "engine/gfx/Viewport.h"
#include "engine/ui/Fill.h"

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace verbora::gfx {

using ui::FillMethod;

struct Fill {
  FillMethod method = FillMethod::None;
  double amount = 1.0;  // 0..1
  // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from
  // the bottom, 1 from the top. Radial360: from the top, 0 clockwise, 1 counter-clockwise.
  int origin = 0;
};

struct CompositorStats {
  int quads = 0;
  int batches = 0;
};

class Compositor {
 public:
  explicit Compositor(SDL_Renderer* renderer) : m_renderer(renderer) {}

  // Starts a frame in `viewport`, with no clip.
  void begin(const Viewport& viewport);
  // Draws `texture` over the node rect `rect` (local space) placed by
  // `world`, expanded by the texture's bleed; `color` multiplies the pixels
  // (tint x opacity). `textureOffset` (texture widths and heights, y up)
  // shifts the texture inside the quad with wrap-around, rounded to whole
  // texture pixels; radial fills ignore it.
  void addQuad(const CachedTexture& texture, const engine::Affine& world, const engine::Rect& rect,
               const Color& color, const Fill& fill = {}, engine::Vec2 textureOffset = {});
  // Restricts what follows to an axis-aligned canvas rectangle (intersected
  // with the current clip); popClip returns to the previous clip.
  void pushClip(const engine::Rect& canvasRect);
  void popClip();
  // False when `rect` (local space) placed by `world` lies wholly outside
  // the current clip, i.e. a quad over it would colour no pixel; true
  // without a clip. The renderer asks before rasterising, so what scrolled
  // out of view or waits off screen costs neither a raster nor a texture.
  bool isVisible(const engine::Affine& world, const engine::Rect& rect) const;
  // True when the current clip is empty: nothing added now can show.
  bool isClippedAway() const;
  // Closes the current batch, so that what is added next starts a batch of
  // its own; returns the number of batches before that point.
  std::size_t splitBatches();
  // Batches collected since begin().
  std::size_t batchCount() const { return m_batches.size(); }
  // Sends everything to the renderer.
  void flush() { flush(0, m_batches.size()); }
  // Sends batches [first, end) to the renderer, into its current target;
  // returns the number of draw calls made.
  int flush(std::size_t first, std::size_t end);
  // A hash of everything collected since begin(), with positions and
  // texture coordinates taken to whole pixels: equal hashes draw the same
  // picture to within a pixel, so a slow movement (a drift, a scroll, a
  // gentle pulse) asks for a redraw only when it has moved a whole pixel.
  std::uint64_t contentHash() const { return contentHash(0, m_batches.size()); }
  // The same for batches [first, end) alone.
  std::uint64_t contentHash(std::size_t first, std::size_t end) const;
  // The on-screen area of batches [first, end), in pixels (overlaps counted
  // each time): about what a software driver shades to draw them.
  double pixelArea(std::size_t first, std::size_t end) const;
  // Quads collected since begin(), and the draw calls of the flushes since.
  CompositorStats stats() const { return m_current; }

 private:
  struct Batch {
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;  // pixels, for rounding texture coordinates in the hash
    int textureHeight = 0;
    std::optional<SDL_Rect> clip;
    std::size_t firstVertex = 0;
    std::size_t firstIndex = 0;
    std::size_t indexCount = 0;
    double pixels = 0;  // on-screen area of its triangles
  };
  Batch& batchFor(const CachedTexture& texture);
  void addTriangleFan(const CachedTexture& texture, const std::vector<SDL_Vertex>& fan);

  SDL_Renderer* m_renderer;
  Viewport m_viewport;
  std::vector<SDL_Vertex> m_vertices;
  std::vector<int> m_indices;
  std::vector<Batch> m_batches;
  std::vector<std::optional<SDL_Rect>> m_clips;
  CompositorStats m_current;
  bool m_splitPending = false;
};

}  // namespace verbora::gfx
