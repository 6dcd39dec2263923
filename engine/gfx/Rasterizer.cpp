/*
 * Draws one visual into a fresh cairo bitmap, scaled to the pixels it will cover on screen. An
 * image, text or polyline takes the same route: its bleed is worked out in rect units,
 * layoutCanvas turns rect and bleed into whole pixels, makeBitmap allocates the surface, and the
 * drawing then uses the canvas's scale and offsets. Shadows go down first as a blurred alpha mask,
 * with outline, fill or picture on top. Rect units run y-up and cairo runs y-down, so vertical
 * offsets change sign on the way. The bleed functions must stay in step with the drawing code, or
 * soft edges are cut off.
 */
#include "engine/gfx/Rasterizer.h"

#include "engine/gfx/RichText.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace verbora::gfx {
namespace {

using engine::Rect;

void setSource(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// The bitmap geometry for a rect plus bleed at a scale, capped at kMaxSide.
struct Canvas {
  // The scale really used, which is lower than the requested one when the bitmap would be too
  // large.
  double ppu = 1;
  int width = 0;
  int height = 0;
  Insets bleed;  // pixels
};

Canvas layoutCanvas(const Rect& rect, double ppu, const Insets& bleedUnits) {
  double fullW = (rect.width + bleedUnits.left + bleedUnits.right) * ppu;
  double fullH = (rect.height + bleedUnits.top + bleedUnits.bottom) * ppu;
  double longest = std::max(fullW, fullH);
  // The two pixels held back are the clear border. A rect 5000 units wide at scale 1 without bleed
  // drops to about 0.819, giving 4094 pixels plus 2. Rounding up can still pass the limit by a
  // little, which the clamps below cut off.
  if (longest > Rasterizer::kMaxSide - 2) ppu *= (Rasterizer::kMaxSide - 2) / longest;
  Canvas c;
  c.ppu = ppu;
  // One clear pixel around every bitmap: renderers that wrap texture
  // coordinates at the very edge (SDL's software one does along a quad's
  // diagonal) then sample transparency instead of the opposite side.
  c.bleed = {std::ceil(bleedUnits.left * ppu) + 1, std::ceil(bleedUnits.right * ppu) + 1,
             std::ceil(bleedUnits.top * ppu) + 1, std::ceil(bleedUnits.bottom * ppu) + 1};
  c.width = std::clamp(int(std::ceil(rect.width * ppu + c.bleed.left + c.bleed.right)), 0,
                       Rasterizer::kMaxSide);
  c.height = std::clamp(int(std::ceil(rect.height * ppu + c.bleed.top + c.bleed.bottom)), 0,
                        Rasterizer::kMaxSide);
  return c;
}

// An empty canvas gives a bitmap with a null surface, so callers test the surface before drawing.
// A new cairo image surface starts fully transparent, which is why nothing clears it.
Bitmap makeBitmap(const Canvas& canvas, bool tinted) {
  Bitmap bitmap;
  if (canvas.width <= 0 || canvas.height <= 0) return bitmap;
  bitmap.surface.reset(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, canvas.width, canvas.height));
  bitmap.width = canvas.width;
  bitmap.height = canvas.height;
  bitmap.bleed = canvas.bleed;
  bitmap.tinted = tinted;
  return bitmap;
}

Insets maxInsets(const Insets& a, const Insets& b) {
  return {std::max(a.left, b.left), std::max(a.right, b.right), std::max(a.top, b.top),
          std::max(a.bottom, b.bottom)};
}

// Paints a blurred copy of whatever `drawMask` fills, in the shadow colour.
template <class DrawMask>
void paintShadow(cairo_t* cr, int width, int height, const Shadow& shadow, double ppu,
                 DrawMask drawMask) {
  if (shadow.color.a <= 0) return;
  cairo_surface_t* alpha = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* mask = cairo_create(alpha);
  // A positive y offset moves the shadow up in rect units, hence the minus sign here.
  cairo_translate(mask, shadow.offset.x * ppu, -shadow.offset.y * ppu);
  drawMask(mask);
  cairo_destroy(mask);
  // The mask must be complete before it is blurred, and the colour is applied only afterwards,
  // through the blurred mask; the mask itself holds nothing but coverage.
  blurAlpha(alpha, shadow.blur * ppu);
  setSource(cr, shadow.color);
  cairo_mask_surface(cr, alpha, 0, 0);
  cairo_surface_destroy(alpha);
}

}  // namespace

// The blur reaches about 1.5 times its radius, and the offset moves that reach from one side to
// the other. Blur 4 with offset (2, -3) has a spread of 6 and gives left 4, right 8, top 3, bottom
// 9. A side never goes below zero, and an invisible shadow needs no room.
Insets shadowBleed(const Shadow& shadow) {
  if (shadow.color.a <= 0) return {};
  double spread = shadow.blur * 1.5;
  return {std::max(0.0, spread - shadow.offset.x), std::max(0.0, spread + shadow.offset.x),
          std::max(0.0, spread + shadow.offset.y), std::max(0.0, spread - shadow.offset.y)};
}

// Takes the larger need on each side, not the sum. A font size of 20 with an outline of 2 asks for
// 7 + 2 = 9 units all round, and a shadow matters only where it reaches further.
Insets textBleed(double fontSize, double outlineWidth, const Shadow& shadow) {
  double overshoot = fontSize * 0.35 + std::max(0.0, outlineWidth);
  return maxInsets({overshoot, overshoot, overshoot, overshoot}, shadowBleed(shadow));
}

// The bounds start as the rect itself, so points inside it add nothing and no inset is negative.
// With width 4 each point claims 3 units around it: for a rect from 0 to 10, a point at x = 12
// gives a right bleed of 15 - 10 = 5. Top comes from the largest y because these units run
// upwards.
Insets polylineBleed(const std::vector<Vec2>& points, double width, const Rect& rect) {
  double half = width / 2 + 1;
  double minX = rect.x, minY = rect.y, maxX = rect.x + rect.width, maxY = rect.y + rect.height;
  for (Vec2 p : points) {
    minX = std::min(minX, p.x - half);
    maxX = std::max(maxX, p.x + half);
    minY = std::min(minY, p.y - half);
    maxY = std::max(maxY, p.y + half);
  }
  return {rect.x - minX, maxX - (rect.x + rect.width), maxY - (rect.y + rect.height),
          rect.y - minY};
}

void roundedRectPath(cairo_t* cr, double x, double y, double width, double height, double radius) {
  radius = std::clamp(radius, 0.0, std::min(width, height) / 2);
  if (radius <= 0) {
    cairo_rectangle(cr, x, y, width, height);
    return;
  }
  constexpr double kPi = 3.14159265358979323846;
  // Starts a separate sub-path, so no line is drawn from an earlier current point to the first
  // arc. Cairo joins the four arcs with the straight edges by itself, clockwise from the top right
  // corner.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + width - radius, y + radius, radius, -kPi / 2, 0);
  cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, kPi / 2);
  cairo_arc(cr, x + radius, y + height - radius, radius, kPi / 2, kPi);
  cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Half the radius, rounded, becomes the reach of each box, and three passes add up: radius 8 gives
// r = 4 and a total reach of 12 pixels, the 1.5 factor shadowBleed counts on. A radius below 1
// leaves the surface as it is.
void blurAlpha(cairo_surface_t* alpha, double radius) {
  int r = int(std::lround(radius / 2));
  if (r < 1) return;
  cairo_surface_flush(alpha);
  int w = cairo_image_surface_get_width(alpha);
  int h = cairo_image_surface_get_height(alpha);
  int stride = cairo_image_surface_get_stride(alpha);
  unsigned char* data = cairo_image_surface_get_data(alpha);
  std::vector<unsigned char> line(std::max(w, h));
  // Blurs one row (step 1) or one column (step = stride) with a running sum, so the cost does not
  // depend on the radius. With r = 1, the values 0 0 90 0 0 become 0 30 30 30 0. Positions past
  // either end repeat the end pixel.
  auto pass = [&](unsigned char* start, int count, int step) {
    // The line is copied first because the results overwrite the pixels that later sums still have
    // to read.
    for (int i = 0; i < count; ++i) line[i] = start[i * step];
    int window = 2 * r + 1;
    int sum = 0;
    for (int i = -r; i <= r; ++i) sum += line[std::clamp(i, 0, count - 1)];
    for (int i = 0; i < count; ++i) {
      start[i * step] = static_cast<unsigned char>(sum / window);
      sum += line[std::min(i + r + 1, count - 1)] - line[std::max(i - r, 0)];
    }
  };
  for (int iteration = 0; iteration < 3; ++iteration) {
    for (int y = 0; y < h; ++y) pass(data + y * stride, w, 1);
    for (int x = 0; x < w; ++x) pass(data + x, h, stride);
  }
  // Tells cairo that the pixels were changed behind its back; the flush above is the other half of
  // that pair and must come before the data is touched.
  cairo_surface_mark_dirty(alpha);
}

Rasterizer::Rasterizer(PictureLibrary& pictures) : m_pictures(pictures) {
  // The default font map belongs to pango and is not released here; the context made from it is
  // owned and released in the destructor.
  PangoFontMap* fontMap = pango_cairo_font_map_get_default();
  m_pango = pango_font_map_create_context(fontMap);
  // At 72 dpi a pango point is a device pixel, so sizes are given in pixels.
  pango_cairo_context_set_resolution(m_pango, 72.0);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  // Unrounded glyph advances keep text widths in proportion to the scale, so line breaks shift
  // less between window sizes.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(m_pango, options);
  cairo_font_options_destroy(options);
}

Rasterizer::~Rasterizer() { g_object_unref(m_pango); }

Bitmap Rasterizer::rasterize(const Visual& visual, const Rect& rect, double ppu) {
  // The finite check also catches NaN, which passes the comparison with zero.
  if (rect.width <= 0 || rect.height <= 0 || ppu <= 0 || !std::isfinite(ppu)) return {};
  if (const auto* image = std::get_if<ImageVisual>(&visual)) return drawImage(*image, rect, ppu);
  if (const auto* text = std::get_if<TextVisual>(&visual)) return drawText(*text, rect, ppu);
  // Whatever is neither image nor text must be a polyline, since std::get throws for any other
  // alternative.
  return drawPolyline(std::get<PolylineVisual>(visual), rect, ppu);
}

Bitmap Rasterizer::drawImage(const ImageVisual& image, const Rect& rect, double ppu) {
  const ShapeStyle& shape = image.shape;
  Visual asVisual = image;
  bool tinted = isTintable(asVisual);
  Canvas canvas = layoutCanvas(rect, ppu, shadowBleed(shape.shadow));
  // A picture file is decoded before the bitmap exists: a full-screen one's
  // decoder buffers and this bitmap are then never resident together.
  if (!image.picture.empty()) m_pictures.preload(image.picture);
  Bitmap bitmap = makeBitmap(canvas, tinted);
  if (!bitmap.surface) return bitmap;
  // From here on only the canvas's scale may be used; the requested one would draw too large on a
  // capped bitmap.
  ppu = canvas.ppu;
  double x = canvas.bleed.left, y = canvas.bleed.top;
  double w = canvas.width - canvas.bleed.left - canvas.bleed.right;
  double h = canvas.height - canvas.bleed.top - canvas.bleed.bottom;
  double radius = shape.cornerRadius * ppu;
  cairo_t* cr = cairo_create(bitmap.surface.get());
  paintShadow(cr, canvas.width, canvas.height, shape.shadow, ppu, [&](cairo_t* mask) {
    roundedRectPath(mask, x, y, w, h, radius);
    cairo_fill(mask);
  });
  roundedRectPath(cr, x, y, w, h, radius);
  if (image.picture.empty()) {
    if (shape.gradient.enabled) {
      // The gradient's own colours are used, and of the image colour only the alpha counts: a stop
      // with alpha 0.5 under an image alpha of 0.5 is drawn at 0.25.
      cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y, 0, y + h);
      const Color& top = shape.gradient.top;
      const Color& bottom = shape.gradient.bottom;
      cairo_pattern_add_color_stop_rgba(gradient, 0, top.r, top.g, top.b, top.a * image.color.a);
      cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r, bottom.g, bottom.b,
                                        bottom.a * image.color.a);
      cairo_set_source(cr, gradient);
      cairo_fill(cr);
      cairo_pattern_destroy(gradient);
    } else {
      // A tinted bitmap is drawn white because the compositor multiplies the colour in later;
      // drawing the colour here as well would apply it twice.
      setSource(cr, tinted ? kWhite : image.color);
      cairo_fill(cr);
    }
  } else {
    cairo_save(cr);
    cairo_clip(cr);
    // A baked picture keeps its own colours; only the colour's alpha applies.
    double pictureAlpha = tinted ? 1.0 : image.color.a;
    double ox = x, oy = y, dw = w, dh = h;
    // Fits the whole picture inside the rect and centres it. A 200 x 100 picture in a 100 x 100
    // area has a fit of 0.5, is drawn 100 x 50 and moves down by 25.
    if (image.mode == PictureMode::PreserveAspect) {
      Vec2 natural = m_pictures.naturalSize(image.picture);
      double fit = std::min(w / natural.x, h / natural.y);
      dw = natural.x * fit;
      dh = natural.y * fit;
      ox += (w - dw) / 2;
      oy += (h - dh) / 2;
    }
    cairo_translate(cr, ox, oy);
    // The group applies the colour's alpha to the picture as a whole. At
    // full alpha inside a square clip (whole pixels: it is the bitmap less
    // its bleed) painting straight through gives the same pixels without a
    // second bitmap-sized surface.
    const bool grouped = pictureAlpha < 1.0 || radius > 0;
    if (grouped) cairo_push_group(cr);
    // The scale is passed as the border scale, so one picture pixel of border takes one rect unit:
    // a border of 10 at scale 2 is 20 bitmap pixels wide.
    if (image.mode == PictureMode::Sliced) {
      m_pictures.drawSliced(image.picture, cr, w, h, image.slice.left, image.slice.right,
                            image.slice.top, image.slice.bottom, ppu);
    } else {
      m_pictures.draw(image.picture, cr, dw, dh);
    }
    if (grouped) {
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, pictureAlpha);
    }
    cairo_restore(cr);
    // cairo_restore does not bring back the path, so anything left by the picture drawing is
    // cleared before the border is stroked.
    cairo_new_path(cr);
  }
  if (shape.borderWidth > 0 && shape.border.a > 0) {
    double bw = shape.borderWidth * ppu;
    // A stroke is centred on its path, so the path moves in by half the border width and the outer
    // edge stays on the rect. A border of 4 pixels follows a path 2 pixels inside, with the corner
    // radius reduced to match.
    roundedRectPath(cr, x + bw / 2, y + bw / 2, w - bw, h - bw, std::max(0.0, radius - bw / 2));
    setSource(cr, shape.border);
    cairo_set_line_width(cr, bw);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(bitmap.surface.get());
  return bitmap;
}

Bitmap Rasterizer::drawText(const TextVisual& text, const Rect& rect, double ppu) {
  if (text.text.empty()) return {};
  Visual asVisual = text;
  bool tinted = isTintable(asVisual);
  Canvas canvas = layoutCanvas(rect, ppu, textBleed(text.fontSize, text.outlineWidth, text.shadow));
  Bitmap bitmap = makeBitmap(canvas, tinted);
  if (!bitmap.surface) return bitmap;
  ppu = canvas.ppu;
  double w = canvas.width - canvas.bleed.left - canvas.bleed.right;
  double h = canvas.height - canvas.bleed.top - canvas.bleed.bottom;

  PangoLayout* layout = pango_layout_new(m_pango);
  PangoFontDescription* font = pango_font_description_from_string(text.fontFamily.c_str());
  if (text.bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  if (text.italic) pango_font_description_set_style(font, PANGO_STYLE_ITALIC);
  pango_layout_set_alignment(layout, text.horizontal == HorizontalAlign::Left ? PANGO_ALIGN_LEFT
                                     : text.horizontal == HorizontalAlign::Right
                                         ? PANGO_ALIGN_RIGHT
                                         : PANGO_ALIGN_CENTER);
  pango_layout_set_width(layout, int(w * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  if (!text.wrap) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);

  double size = text.fontSize;
  PangoRectangle logical{};
  // Measures, then shrinks by a tenth until the text fits, the next size would pass the minimum,
  // or ten sizes were tried. From 20 with a minimum of 17 it tries 18 and stops, as 16.2 is too
  // small. The text may therefore still overflow; the layout keeps the last size measured.
  for (int attempt = 0; attempt < 10; ++attempt) {
    pango_font_description_set_absolute_size(font, size * ppu * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    if (text.richText) {
      // Rebuilt on every try because percentage sizes in the markup depend on the current base
      // size. At 72 dpi, 1024 pango units are one pixel, so one rect unit is 1024 times the scale.
      std::string markup = richTextToPangoMarkup(text.text, {size, 1024.0 * ppu});
      pango_layout_set_markup(layout, markup.c_str(), int(markup.size()));
    } else {
      pango_layout_set_text(layout, text.text.c_str(), int(text.text.size()));
    }
    // Removes the width limit, so lines break only where the text itself breaks them and the
    // measured width is the true one.
    if (!text.wrap) pango_layout_set_width(layout, -1);
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    bool fits = logical.height <= h + 0.5 && (text.wrap || logical.width <= w + 0.5);
    if (!text.shrinkToFit || fits || size * 0.9 < text.minimumFontSize) break;
    size *= 0.9;
  }
  pango_font_description_free(font);

  double top = canvas.bleed.top;
  // Text taller than the area gives a negative shift here and sticks out equally above and below.
  if (text.vertical == VerticalAlign::Middle) top += (h - logical.height) / 2;
  if (text.vertical == VerticalAlign::Bottom) top += h - logical.height;
  double left = canvas.bleed.left;
  if (!text.wrap) {
    // Without a layout width pango does not align; place the line ourselves.
    if (text.horizontal == HorizontalAlign::Center) left += (w - logical.width) / 2;
    if (text.horizontal == HorizontalAlign::Right) left += w - logical.width;
    left -= logical.x;
  }

  cairo_t* cr = cairo_create(bitmap.surface.get());
  // Matches the pango context to this cairo target. The layout was built before that, so it must
  // be told to drop what it cached, ahead of the first drawing.
  pango_cairo_update_context(cr, m_pango);
  pango_layout_context_changed(layout);
  paintShadow(cr, canvas.width, canvas.height, text.shadow, ppu, [&](cairo_t* mask) {
    cairo_move_to(mask, left, top);
    pango_cairo_show_layout(mask, layout);
  });
  if (text.outlineWidth > 0 && text.outline.a > 0) {
    cairo_move_to(cr, left, top);
    pango_cairo_layout_path(cr, layout);
    setSource(cr, text.outline);
    // The stroke is centred on the glyph edge and the fill drawn next covers its inner half, so
    // the width is doubled: an outline of 2 at scale 2 strokes 8 pixels and shows 4 outside the
    // glyph.
    cairo_set_line_width(cr, text.outlineWidth * 2 * ppu);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  setSource(cr, tinted ? kWhite : text.color);
  // Stroking the outline used up the path and its current point, so the position is set again.
  cairo_move_to(cr, left, top);
  pango_cairo_show_layout(cr, layout);
  cairo_destroy(cr);
  g_object_unref(layout);
  cairo_surface_flush(bitmap.surface.get());
  return bitmap;
}

Bitmap Rasterizer::drawPolyline(const PolylineVisual& line, const Rect& rect, double ppu) {
  if (line.points.empty() || line.width <= 0 || line.color.a <= 0) return {};
  Canvas canvas = layoutCanvas(rect, ppu, polylineBleed(line.points, line.width, rect));
  Bitmap bitmap = makeBitmap(canvas, false);
  if (!bitmap.surface) return bitmap;
  ppu = canvas.ppu;
  cairo_t* cr = cairo_create(bitmap.surface.get());
  // Measures y down from the rect's top edge, so the rect's top left corner lands exactly at
  // (bleed left, bleed top).
  auto toPixel = [&](Vec2 p) {
    return Vec2{(p.x - rect.x) * ppu + canvas.bleed.left,
                (rect.y + rect.height - p.y) * ppu + canvas.bleed.top};
  };
  cairo_set_line_cap(cr, line.roundEnds ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, line.roundEnds ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
  cairo_set_line_width(cr, line.width * ppu);
  setSource(cr, line.color);
  Vec2 first = toPixel(line.points.front());
  cairo_move_to(cr, first.x, first.y);
  // A line back to the same point makes cairo draw a round dot when the caps are round; with butt
  // caps a single point draws nothing.
  if (line.points.size() == 1) cairo_line_to(cr, first.x, first.y);
  for (std::size_t i = 1; i < line.points.size(); ++i) {
    Vec2 p = toPixel(line.points[i]);
    cairo_line_to(cr, p.x, p.y);
  }
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(bitmap.surface.get());
  return bitmap;
}

}  // namespace verbora::gfx
