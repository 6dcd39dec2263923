#pragma once
// Where the canvas lands in a pixel target: a uniform scale that fits the
// whole canvas, centred, with bars on the two remaining sides (letter-box).
// A plain value; any thread.

#include "engine/core/Geometry.h"

namespace verbora::gfx {

using engine::Rect;
using engine::Vec2;

struct Viewport {
  double scale = 1.0;    // pixels per canvas unit
  double offsetX = 0.0;  // pixels left of the canvas
  double offsetY = 0.0;  // pixels above the canvas
  Vec2 canvas{1080, 1920};

  // Fits `canvas` into a target of the given pixel size.
  static Viewport fit(Vec2 canvas, int pixelWidth, int pixelHeight);

  // Canvas point (y up) to target pixel (y down).
  Vec2 toPixel(Vec2 canvasPoint) const {
    return {offsetX + canvasPoint.x * scale, offsetY + (canvas.y - canvasPoint.y) * scale};
  }
  // Target pixel (y down) to canvas point (y up).
  Vec2 toCanvas(Vec2 pixel) const {
    return {(pixel.x - offsetX) / scale, canvas.y - (pixel.y - offsetY) / scale};
  }
  // The canvas area in target pixels.
  Rect pixelRect() const { return {offsetX, offsetY, canvas.x * scale, canvas.y * scale}; }
};

inline Viewport Viewport::fit(Vec2 canvas, int pixelWidth, int pixelHeight) {
  Viewport v;
  v.canvas = canvas;
  if (canvas.x <= 0 || canvas.y <= 0 || pixelWidth <= 0 || pixelHeight <= 0) return v;
  double sx = pixelWidth / canvas.x, sy = pixelHeight / canvas.y;
  v.scale = sx < sy ? sx : sy;
  v.offsetX = (pixelWidth - canvas.x * v.scale) / 2;
  v.offsetY = (pixelHeight - canvas.y * v.scale) / 2;
  return v;
}

}  // namespace verbora::gfx
