#pragma once
// The description of one visual, as the rasteriser draws it: a rounded
// rectangle or picture, a text, or a polyline. Built by the scene renderer
// from a widget (or by hand in tests and tools); a plain value, any thread.
//
// Units are the widget's own (canvas) units; the rasteriser is told how many
// pixels one unit is. What changes often is kept out of the description on
// purpose: placement, scale, rotation, opacity, the tint of tintable visuals
// and the fill amount of images are applied when compositing, so animating
// them never re-rasterises; so is an image's texture offset (a scroll).

#include "engine/core/Geometry.h"
#include "engine/gfx/Color.h"
#include "engine/ui/Alignment.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace verbora::gfx {

using engine::Insets;
using engine::Vec2;

struct Shadow {
  Color color = kTransparent;  // transparent: no shadow
  double blur = 0.0;           // blur radius, units
  Vec2 offset;                 // units, y up (a drop shadow has a negative y)
};

struct Gradient {
  bool enabled = false;
  Color top;
  Color bottom;
};

struct ShapeStyle {
  double cornerRadius = 0.0;  // units; clamped to half the shorter side
  Gradient gradient;          // replaces the fill colour when enabled
  Color border = kTransparent;
  double borderWidth = 0.0;  // units, drawn inside the rect
  Shadow shadow;
};

// How a picture fills the rect.
enum class PictureMode {
  Stretch,         // scaled to the rect
  Sliced,          // nine-slice: `slice` borders (picture pixels) keep their size
  PreserveAspect,  // fitted inside the rect, centred
};

// A rounded rectangle, a picture, or a picture inside a rounded rectangle.
struct ImageVisual {
  Color color = kWhite;  // fill of a plain shape; tint of a picture
  std::string picture;   // empty: a plain shape
  PictureMode mode = PictureMode::Stretch;
  Insets slice;  // nine-slice borders in picture pixels
  ShapeStyle shape;
};

using ui::HorizontalAlign;
using ui::VerticalAlign;

struct TextVisual {
  std::string text;
  std::string fontFamily = "Noto Sans";
  double fontSize = 40.0;  // units (the height of an em)
  bool bold = false;
  bool italic = false;
  Color color = kBlack;
  HorizontalAlign horizontal = HorizontalAlign::Center;
  VerticalAlign vertical = VerticalAlign::Middle;
  bool wrap = true;               // wrap at the rect width; otherwise one line per paragraph
  bool richText = true;           // tags of RichText.h; otherwise shown literally
  bool shrinkToFit = false;       // scale the font down until the text fits the rect
  double minimumFontSize = 10.0;  // shrinkToFit stops here
  Color outline = kTransparent;   // stroked around the glyphs when visible
  double outlineWidth = 0.0;      // units
  Shadow shadow;                  // a soft shadow under the glyphs
};

// A polyline with round caps and joins; points in the node's local space
// (origin at the pivot, y up).
struct PolylineVisual {
  std::vector<Vec2> points;
  double width = 10.0;
  bool roundEnds = true;  // round caps and joins; otherwise butt caps, mitre joins
  Color color = kWhite;
};

using Visual = std::variant<ImageVisual, TextVisual, PolylineVisual>;

// A hash of everything that shapes the pixels of `visual` (not the tint of a
// tintable visual): equal hashes mean the cached raster can be kept.
std::uint64_t rasterHash(const Visual& visual);

// True when the rasteriser draws `visual` in white for the compositor to
// tint: single-colour texts (no colour tags, outline or shadow) and shapes or
// pictures without gradient, border or shadow.
bool isTintable(const Visual& visual);

// The colour the compositor multiplies a tintable visual by (white for the others).
Color tintOf(const Visual& visual);

}  // namespace verbora::gfx
