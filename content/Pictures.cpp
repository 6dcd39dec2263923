#include "content/Pictures.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace verbora::content {
namespace {

struct Colour {
  double r, g, b;
};

// HSL to RGB, all in 0..1.
Colour fromHsl(double h, double s, double l) {
  auto channel = [&](double t) {
    t -= std::floor(t);
    double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    double p = 2 * l - q;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
  };
  return {channel(h + 1.0 / 3), channel(h), channel(h - 1.0 / 3)};
}

void drawStar(cairo_t* cr, double x, double y, double radius, int points) {
  for (int i = 0; i < points * 2; ++i) {
    double angle = M_PI * i / points - M_PI / 2;
    double r = i % 2 ? radius * 0.45 : radius;
    if (i == 0) {
      cairo_move_to(cr, x + r * std::cos(angle), y + r * std::sin(angle));
    } else {
      cairo_line_to(cr, x + r * std::cos(angle), y + r * std::sin(angle));
    }
  }
  cairo_close_path(cr);
}

void drawLeaf(cairo_t* cr, double x, double y, double size, double angle) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, 0, -size);
  cairo_curve_to(cr, size * 0.8, -size * 0.4, size * 0.8, size * 0.4, 0, size);
  cairo_curve_to(cr, -size * 0.8, size * 0.4, -size * 0.8, -size * 0.4, 0, -size);
  cairo_restore(cr);
}

void drawMotif(cairo_t* cr, int motif, double x, double y, double size, double angle) {
  switch (((motif % 5) + 5) % 5) {
    case 0: cairo_arc(cr, x, y, size, 0, 2 * M_PI); break;
    case 1: drawStar(cr, x, y, size, 5); break;
    case 2: drawLeaf(cr, x, y, size, angle); break;
    case 3: {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, angle);
      cairo_rectangle(cr, -size * 0.7, -size * 0.7, size * 1.4, size * 1.4);
      cairo_restore(cr);
      break;
    }
    default: {
      // A wave band.
      cairo_move_to(cr, x - size * 2, y);
      for (int i = 1; i <= 4; ++i) {
        double dx = x - size * 2 + i * size;
        cairo_curve_to(cr, dx - size * 0.66, y - size * 0.6 * (i % 2 ? 1 : -1),
                       dx - size * 0.33, y - size * 0.6 * (i % 2 ? 1 : -1), dx, y);
      }
      cairo_line_to(cr, x + size * 2, y + size * 0.4);
      cairo_line_to(cr, x - size * 2, y + size * 0.4);
      cairo_close_path(cr);
    }
  }
}

}  // namespace

bool drawPicture(const std::string& path, PictureKind kind, double hue, int motif, double scale,
                 Random random, std::string* error) {
  const bool background = kind == PictureKind::Background;
  const int width = std::max(8, static_cast<int>((background ? kBackgroundWidth : kGalleryWidth) * scale));
  const int height =
      std::max(8, static_cast<int>((background ? kBackgroundHeight : kGalleryHeight) * scale));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);

  // Backgrounds stay light and calm behind the letters; gallery pictures are
  // bolder, with the hue drifting a little per variant.
  const double shift = background ? 0 : (random.unit() - 0.5) * 0.12;
  Colour top = fromHsl(hue + shift, background ? 0.55 : 0.70, background ? 0.88 : 0.72);
  Colour bottom = fromHsl(hue + shift + 0.08, background ? 0.50 : 0.65, background ? 0.74 : 0.45);
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width * 0.3, height);
  cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);

  // Soft bubbles.
  const int bubbles = background ? 14 : 9;
  for (int i = 0; i < bubbles; ++i) {
    double x = random.unit() * width, y = random.unit() * height;
    double r = (0.05 + random.unit() * 0.18) * width;
    Colour c = fromHsl(hue + (random.unit() - 0.5) * 0.2, 0.6, 0.9);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, background ? 0.22 : 0.30);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
  }

  // The theme's motif, scattered and then once large.
  const int motifs = background ? 18 : 10;
  for (int i = 0; i < motifs; ++i) {
    double x = random.unit() * width, y = random.unit() * height;
    double size = (0.03 + random.unit() * 0.05) * width;
    Colour c = fromHsl(hue + 0.5 + (random.unit() - 0.5) * 0.15, 0.65, background ? 0.82 : 0.62);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, background ? 0.35 : 0.65);
    drawMotif(cr, motif, x, y, size, random.unit() * 2 * M_PI);
    cairo_fill(cr);
  }
  if (!background) {
    Colour c = fromHsl(hue + 0.5, 0.75, 0.92);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, 0.9);
    drawMotif(cr, motif, width * (0.35 + random.unit() * 0.3), height * (0.4 + random.unit() * 0.2),
              width * 0.22, random.unit() * M_PI);
    cairo_fill(cr);
  }

  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    if (error) *error = "cannot write picture " + path + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace verbora::content
