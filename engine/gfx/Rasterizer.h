#pragma once
// Turns a Visual into pixels with cairo and pango.
//
// The output Bitmap is premultiplied ARGB32 at the on-screen pixel scale;
// it covers the node's rect plus a bleed on each side for what draws outside
// it (soft shadows, glyph overshoot, polyline caps). The compositor places
// the rect's corners and expands the quad by the bleed.
//
// One Rasterizer per renderer; it keeps one pango context (and so its font
// cache). Main thread only: pango and the picture library are not shared.

#include "engine/core/Geometry.h"
#include "engine/gfx/PictureLibrary.h"
#include "engine/gfx/Visual.h"

#include <cairo.h>

#include <memory>
#include <vector>

typedef struct _PangoContext PangoContext;

namespace verbora::gfx {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct Bitmap {
  SurfacePtr surface;  // premultiplied ARGB32; null for an empty visual
  int width = 0;
  int height = 0;
  // Pixels of the bitmap outside the rect, on each side.
  Insets bleed;
  // The compositor multiplies the pixels by the visual's tint.
  bool tinted = false;
};

class Rasterizer {
 public:
  // The largest bitmap side; bigger visuals are drawn at a lower scale.
  static constexpr int kMaxSide = 4096;

  explicit Rasterizer(PictureLibrary& pictures);
  ~Rasterizer();
  Rasterizer(const Rasterizer&) = delete;
  Rasterizer& operator=(const Rasterizer&) = delete;

  // Draws `visual` for a node whose local rect is `rect`, at `pixelsPerUnit`.
  // An empty or zero-sized visual gives a Bitmap without a surface.
  Bitmap rasterize(const Visual& visual, const engine::Rect& rect, double pixelsPerUnit);

  PictureLibrary& pictures() { return m_pictures; }

 private:
  Bitmap drawImage(const ImageVisual& image, const engine::Rect& rect, double ppu);
  Bitmap drawText(const TextVisual& text, const engine::Rect& rect, double ppu);
  Bitmap drawPolyline(const PolylineVisual& line, const engine::Rect& rect, double ppu);

  PictureLibrary& m_pictures;
  PangoContext* m_pango = nullptr;
};

// How far a visual may draw outside its node's rect, in the rect's units:
// the bitmaps the rasteriser makes cover the rect plus exactly this (and one
// clear pixel), so a renderer can tell from it whether a visual reaches the
// screen before paying for its raster.
Insets shadowBleed(const Shadow& shadow);
Insets textBleed(double fontSize, double outlineWidth, const Shadow& shadow);
Insets polylineBleed(const std::vector<engine::Vec2>& points, double width,
                     const engine::Rect& rect);

// Adds a rounded-rectangle path (radius clamped to half the shorter side).
void roundedRectPath(cairo_t* cr, double x, double y, double width, double height, double radius);

// Blurs an A8 surface in place with three box passes (close to a Gaussian of
// the given radius in pixels).
void blurAlpha(cairo_surface_t* alpha, double radius);

}  // namespace verbora::gfx
