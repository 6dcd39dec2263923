/*
 * Draws one picture in memory with cairo and saves it as a PNG. The layers go on from back to
 * front: a gradient over the whole surface, translucent bubbles, small scattered motifs, then one
 * large motif, so a later layer covers an earlier one. The motif code only adds outlines to the
 * context's current path; drawPicture sets the colour first and fills afterwards, and that fill
 * also empties the path for the next shape. Hues are fractions of a full turn and may run past 0
 * or 1, because the colour conversion wraps them.
 */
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
    // Wraps the hue into [0, 1), so 1.2 counts as 0.2 and -0.1 as 0.9. Callers add shifts to a hue
    // without reducing it first.
    t -= std::floor(t);
    // q is the strongest and p the weakest value a channel can take; the branches below ramp
    // between them. For h 0, s 1, l 0.5 they are 1 and 0: red is asked at 1/3 and gets q, green at
    // 0 gets p, and blue at 2/3 gets p, which is pure red.
    double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    double p = 2 * l - q;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
  };
  return {channel(h + 1.0 / 3), channel(h), channel(h - 1.0 / 3)};
}

// Adds a closed star of points * 2 corners, alternating between radius and 0.45 of it. Five points
// give ten corners 36 degrees apart. The first lies at -90 degrees, which is straight up because
// cairo's y axis runs downwards.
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

// Each drawing is centred on (0, 0) within a radius of about 1, filled as
// one path (holes by the even-odd rule), so that it reads as a silhouette.
void motifPath(cairo_t* cr, Motif motif) {
  auto circle = [&](double x, double y, double r) {
    // Without a new sub-path, cairo_arc would join the circle to the current point with a straight
    // line, and that line would become part of the filled outline.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  };
  auto box = [&](double x, double y, double w, double h) { cairo_rectangle(cr, x, y, w, h); };
  // The order of the shapes within a motif does not matter to the fill, only how many of them
  // cover a point: one paints it, two leave a hole, three paint it again. A shape laid wholly
  // inside another is therefore a cut-out.
  switch (motif) {
    case Motif::Fruit:  // an apple with a stalk and a leaf
      cairo_move_to(cr, 0, -0.55);
      cairo_curve_to(cr, 0.5, -0.95, 1.05, -0.45, 0.85, 0.2);
      cairo_curve_to(cr, 0.7, 0.75, 0.3, 1.0, 0, 0.85);
      cairo_curve_to(cr, -0.3, 1.0, -0.7, 0.75, -0.85, 0.2);
      cairo_curve_to(cr, -1.05, -0.45, -0.5, -0.95, 0, -0.55);
      cairo_close_path(cr);
      box(-0.05, -0.95, 0.1, 0.4);
      cairo_move_to(cr, 0.05, -0.75);
      cairo_curve_to(cr, 0.3, -1.05, 0.6, -0.95, 0.65, -0.85);
      cairo_curve_to(cr, 0.45, -0.65, 0.2, -0.65, 0.05, -0.75);
      cairo_close_path(cr);
      break;
    case Motif::Leaf:  // a round-crowned tree
      circle(0, -0.35, 0.6);
      circle(-0.45, -0.05, 0.4);
      circle(0.45, -0.05, 0.4);
      box(-0.12, 0.1, 0.24, 0.85);
      break;
    case Motif::Flower:
      for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3;
        circle(0.5 * std::cos(a), 0.5 * std::sin(a), 0.38);
      }
      circle(0, 0, 0.3);
      break;
    case Motif::Bird:  // a bird in flight
      cairo_move_to(cr, -1.0, -0.1);
      cairo_curve_to(cr, -0.6, -0.7, -0.2, -0.5, 0, -0.05);
      cairo_curve_to(cr, 0.2, -0.5, 0.6, -0.7, 1.0, -0.1);
      cairo_curve_to(cr, 0.6, -0.35, 0.25, -0.2, 0, 0.25);
      cairo_curve_to(cr, -0.25, -0.2, -0.6, -0.35, -1.0, -0.1);
      cairo_close_path(cr);
      break;
    case Motif::Fish:
      cairo_move_to(cr, -0.9, 0);
      cairo_curve_to(cr, -0.5, -0.6, 0.3, -0.6, 0.6, 0);
      cairo_line_to(cr, 1.0, -0.4);
      cairo_line_to(cr, 1.0, 0.4);
      cairo_line_to(cr, 0.6, 0);
      cairo_curve_to(cr, 0.3, 0.6, -0.5, 0.6, -0.9, 0);
      cairo_close_path(cr);
      // The eye lies wholly inside the body, so it comes out as a hole.
      circle(-0.5, -0.1, 0.08);
      break;
    case Motif::Paw:
      cairo_new_sub_path(cr);
      // The uneven scale turns the unit circle into an ellipse 0.55 by 0.45 for the pad. Cairo
      // transforms points as they are added, so the restore brings back the old scale for the toes
      // without changing the pad.
      cairo_save(cr);
      cairo_translate(cr, 0, 0.35);
      cairo_scale(cr, 0.55, 0.45);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      circle(-0.62, -0.2, 0.2);
      circle(-0.25, -0.55, 0.22);
      circle(0.25, -0.55, 0.22);
      circle(0.62, -0.2, 0.2);
      break;
    case Motif::Bug:  // a ladybird: body, head, spots
      circle(0, 0.1, 0.7);
      circle(0, -0.7, 0.3);
      // The four spots lie inside the body circle and clear of the head and of each other, so each
      // one is a hole.
      circle(-0.3, -0.1, 0.12);
      circle(0.3, 0.25, 0.12);
      circle(-0.25, 0.45, 0.1);
      circle(0.3, -0.2, 0.1);
      break;
    case Motif::Wrench:
      cairo_save(cr);
      // Tilts the upright drawing by 45 degrees. The points keep that tilt after the restore,
      // which only ends it for later drawing.
      cairo_rotate(cr, -M_PI / 4);
      box(-0.13, -0.45, 0.26, 1.35);
      circle(0, -0.65, 0.38);
      box(-0.12, -1.05, 0.24, 0.45);  // the jaw's gap
      cairo_restore(cr);
      break;
    case Motif::Note:  // a pair of beamed quavers
      circle(-0.45, 0.6, 0.25);
      circle(0.5, 0.45, 0.25);
      box(-0.25, -0.6, 0.1, 1.2);
      box(0.7, -0.75, 0.1, 1.2);
      cairo_move_to(cr, -0.25, -0.6);
      cairo_line_to(cr, 0.8, -0.75);
      cairo_line_to(cr, 0.8, -0.5);
      cairo_line_to(cr, -0.25, -0.35);
      cairo_close_path(cr);
      break;
    case Motif::Wheel:  // a car
      cairo_move_to(cr, -1.0, 0.3);
      cairo_line_to(cr, -1.0, -0.05);
      cairo_line_to(cr, -0.55, -0.15);
      cairo_line_to(cr, -0.3, -0.55);
      cairo_line_to(cr, 0.35, -0.55);
      cairo_line_to(cr, 0.6, -0.15);
      cairo_line_to(cr, 1.0, -0.05);
      cairo_line_to(cr, 1.0, 0.3);
      cairo_close_path(cr);
      circle(-0.55, 0.35, 0.25);
      circle(0.55, 0.35, 0.25);
      break;
    case Motif::Boat:  // a sailing boat
      cairo_move_to(cr, -0.9, 0.4);
      cairo_line_to(cr, 0.9, 0.4);
      cairo_line_to(cr, 0.6, 0.8);
      cairo_line_to(cr, -0.6, 0.8);
      cairo_close_path(cr);
      cairo_move_to(cr, -0.05, 0.3);
      cairo_line_to(cr, -0.05, -0.95);
      cairo_line_to(cr, -0.75, 0.3);
      cairo_close_path(cr);
      cairo_move_to(cr, 0.05, 0.3);
      cairo_line_to(cr, 0.05, -0.7);
      cairo_line_to(cr, 0.6, 0.3);
      cairo_close_path(cr);
      break;
    case Motif::House:
      cairo_move_to(cr, -0.9, -0.1);
      cairo_line_to(cr, 0, -0.9);
      cairo_line_to(cr, 0.9, -0.1);
      cairo_close_path(cr);
      // The walls start at y -0.1, where the roof ends, so the two touch without overlapping and
      // no strip is cut out between them. They end at 0.85, as does the door (0.3 + 0.55), which
      // is thus open at the ground.
      box(-0.7, -0.1, 1.4, 0.95);
      box(-0.18, 0.3, 0.36, 0.55);  // the door
      break;
    case Motif::Cup:
      cairo_move_to(cr, -0.7, -0.5);
      cairo_line_to(cr, 0.5, -0.5);
      cairo_line_to(cr, 0.4, 0.55);
      cairo_line_to(cr, -0.6, 0.55);
      cairo_close_path(cr);
      cairo_new_sub_path(cr);
      // The handle is a half ring: the outer arc runs down the right side, the inner one runs back
      // up, and closing the path joins their ends. Both arcs in the same direction would make the
      // outline cross itself.
      cairo_arc(cr, 0.55, -0.05, 0.3, -M_PI / 2, M_PI / 2);
      cairo_arc_negative(cr, 0.55, -0.05, 0.15, M_PI / 2, -M_PI / 2);
      cairo_close_path(cr);
      box(-0.9, 0.65, 1.6, 0.12);  // the saucer
      break;
    case Motif::Shirt:  // a T-shirt
      cairo_move_to(cr, -0.3, -0.8);
      cairo_curve_to(cr, -0.15, -0.6, 0.15, -0.6, 0.3, -0.8);
      cairo_line_to(cr, 0.95, -0.45);
      cairo_line_to(cr, 0.75, -0.05);
      cairo_line_to(cr, 0.5, -0.15);
      cairo_line_to(cr, 0.5, 0.85);
      cairo_line_to(cr, -0.5, 0.85);
      cairo_line_to(cr, -0.5, -0.15);
      cairo_line_to(cr, -0.75, -0.05);
      cairo_line_to(cr, -0.95, -0.45);
      cairo_close_path(cr);
      break;
    case Motif::Heart:
      cairo_move_to(cr, 0, 0.85);
      cairo_curve_to(cr, -1.2, 0.0, -0.75, -1.0, 0, -0.4);
      cairo_curve_to(cr, 0.75, -1.0, 1.2, 0.0, 0, 0.85);
      cairo_close_path(cr);
      break;
    case Motif::Ball:  // a ball with its seams
      circle(0, 0, 0.85);
      // Each seam is a band 0.1 wide between two arcs centred outside the ball. The left one
      // crosses the middle line from x -0.45 to -0.35 (-1.1 + 0.65 and -1.1 + 0.75). Both bands
      // stay within the ball's radius of 0.85, so they are cut out of it.
      cairo_new_sub_path(cr);
      cairo_arc(cr, -1.1, 0, 0.75, -0.75, 0.75);
      cairo_arc_negative(cr, -1.1, 0, 0.65, 0.75, -0.75);
      cairo_close_path(cr);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 1.1, 0, 0.75, M_PI - 0.75, M_PI + 0.75);
      cairo_arc_negative(cr, 1.1, 0, 0.65, M_PI + 0.75, M_PI - 0.75);
      cairo_close_path(cr);
      break;
    case Motif::Cloud:
      circle(-0.45, 0.1, 0.38);
      circle(0.05, -0.2, 0.5);
      circle(0.5, 0.12, 0.36);
      box(-0.45, 0.1, 0.95, 0.38);
      break;
    case Motif::Mountain:
      cairo_move_to(cr, -1.0, 0.7);
      cairo_line_to(cr, -0.35, -0.4);
      cairo_line_to(cr, -0.05, 0.05);
      cairo_line_to(cr, 0.35, -0.8);
      cairo_line_to(cr, 1.0, 0.7);
      cairo_close_path(cr);
      break;
    case Motif::Wave:
      cairo_move_to(cr, -1.0, 0.1);
      // Four humps, each 0.5 wide, run from x -1 to 1 along the top edge. The second loop counts
      // down to follow the lower edge back from right to left, which keeps the outline a single
      // band.
      for (int i = 0; i < 4; ++i) {
        double x = -1.0 + i * 0.5;
        cairo_curve_to(cr, x + 0.12, -0.35, x + 0.38, -0.35, x + 0.5, 0.1);
      }
      cairo_line_to(cr, 1.0, 0.45);
      for (int i = 3; i >= 0; --i) {
        double x = -1.0 + i * 0.5;
        cairo_curve_to(cr, x + 0.38, 0.0, x + 0.12, 0.0, x, 0.45);
      }
      cairo_close_path(cr);
      break;
    case Motif::Book:  // an open book
      cairo_move_to(cr, 0, -0.45);
      cairo_curve_to(cr, -0.35, -0.7, -0.7, -0.7, -1.0, -0.55);
      cairo_line_to(cr, -1.0, 0.6);
      cairo_curve_to(cr, -0.7, 0.45, -0.35, 0.45, 0, 0.7);
      cairo_curve_to(cr, 0.35, 0.45, 0.7, 0.45, 1.0, 0.6);
      cairo_line_to(cr, 1.0, -0.55);
      cairo_curve_to(cr, 0.7, -0.7, 0.35, -0.7, 0, -0.45);
      cairo_close_path(cr);
      box(-0.03, -0.45, 0.06, 1.15);  // the spine, cut out
      break;
    case Motif::Gem:
      cairo_move_to(cr, -0.5, -0.6);
      cairo_line_to(cr, 0.5, -0.6);
      cairo_line_to(cr, 0.95, -0.15);
      cairo_line_to(cr, 0, 0.9);
      cairo_line_to(cr, -0.95, -0.15);
      cairo_close_path(cr);
      break;
    case Motif::Coin:
      // Covered once, twice and three times from the rim inwards: a painted ring from 0.85 to
      // 0.62, a gap down to 0.5, and a painted disc.
      circle(0, 0, 0.85);
      circle(0, 0, 0.62);
      circle(0, 0, 0.5);
      break;
    case Motif::Star:
      drawStar(cr, 0, 0, 1.0, 5);
      break;
  }
}

// Adds the motif's path at x, y without painting it, so the caller must fill before adding another
// motif, or overlaps between the two would cancel out. Points are scaled first, then turned, then
// moved, the reverse of the calls below; size is thus about half the drawn width. The restore
// resets the transformation but keeps the path.
void drawMotif(cairo_t* cr, Motif motif, double x, double y, double size, double angle) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, size, size);
  motifPath(cr, motif);
  cairo_restore(cr);
}

}  // namespace

bool drawPicture(const std::string& path, PictureKind kind, double hue, Motif motif, double scale,
                 Random random, std::string* error) {
  const bool background = kind == PictureKind::Background;
  // The cast drops the fraction and the floor of 8 keeps a tiny scale from giving an empty
  // surface: a gallery width at scale 0.01 is 3.6, cut to 3 and raised to 8.
  const int width =
      std::max(8, static_cast<int>((background ? kBackgroundWidth : kGalleryWidth) * scale));
  const int height =
      std::max(8, static_cast<int>((background ? kBackgroundHeight : kGalleryHeight) * scale));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  // The motifs rely on this rule for their holes; cairo's default winding rule would fill many of
  // them in.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);

  // Backgrounds stay light and calm behind the letters; gallery pictures are
  // bolder, with the hue drifting a little per variant.
  const double shift = background ? 0 : (random.unit() - 0.5) * 0.12;
  Colour top = fromHsl(hue + shift, background ? 0.55 : 0.70, background ? 0.88 : 0.72);
  Colour bottom = fromHsl(hue + shift + 0.08, background ? 0.50 : 0.65, background ? 0.74 : 0.45);
  // The axis leans to the right by 0.3 of the width over the full height, so the colour bands run
  // at a slight slant.
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width * 0.3, height);
  cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  // The context holds its own reference to the pattern while it is the source, so this gives up
  // only ours.
  cairo_pattern_destroy(gradient);

  // Soft bubbles.
  const int bubbles = background ? 14 : 9;
  // Each unit() call moves the stream on, so one more draw in this loop, or a different bubble
  // count, also changes the motifs after it.
  for (int i = 0; i < bubbles; ++i) {
    double x = random.unit() * width, y = random.unit() * height;
    // From 5 to 23 percent of the width; a bubble near the edge is simply clipped.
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
    // Half a turn from the theme's hue, give or take 0.075, so that the motifs stand out against
    // the gradient.
    Colour c = fromHsl(hue + 0.5 + (random.unit() - 0.5) * 0.15, 0.65, background ? 0.82 : 0.62);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, background ? 0.35 : 0.65);
    drawMotif(cr, motif, x, y, size, (random.unit() - 0.5) * 0.8);
    cairo_fill(cr);
  }
  // Once large and upright: near the top of a background, above the board,
  // and in the middle of a gallery picture.
  Colour c = fromHsl(hue + 0.5, 0.7, background ? 0.6 : 0.92);
  cairo_set_source_rgba(cr, c.r, c.g, c.b, background ? 0.55 : 0.9);
  if (background) {
    // At full scale the centre is at y 204.8 and the size 122.4, so the drawing reaches from about
    // y 82 to y 327 of 1280.
    drawMotif(cr, motif, width * 0.5, height * 0.16, width * 0.17, 0);
  } else {
    drawMotif(cr, motif, width * (0.4 + random.unit() * 0.2), height * (0.4 + random.unit() * 0.2),
              width * 0.26, (random.unit() - 0.5) * 0.5);
  }
  cairo_fill(cr);

  cairo_destroy(cr);
  cairo_surface_flush(surface);
  // A surface that could not be created is an inert error object in cairo: drawing on it does
  // nothing and writing returns its status. One check after the write therefore covers that
  // failure too.
  cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  // Released before the status is looked at, so that both returns below leave nothing behind.
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    if (error) *error = "cannot write picture " + path + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace verbora::content
