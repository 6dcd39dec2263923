/*
 * Draws the game's own pictures as vector shapes with cairo and registers them by name. Most
 * helpers return a painter, a function that receives a context and a width and height, and take
 * every measure as a share of that size so the picture scales. Several painters draw an icon from
 * the same library inside their own shape, looking it up by name at the moment of drawing.
 */
#include "app/theme/GameArt.h"

#include "engine/gfx/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace verbora::theme {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Splits a 0xRRGGBB value into channels from 0 to 1: 0xFF8A3D becomes about 1.0, 0.54 and 0.24.
void rgb(cairo_t* cr, unsigned hex, double alpha = 1.0) {
  cairo_set_source_rgba(cr, ((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0,
                        (hex & 0xFF) / 255.0, alpha);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
  // Without a new sub-path, cairo would join the current point to the start of the arc with a
  // straight line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
}

// Ten points 36 degrees apart alternate between the outer and inner radius. The first is at -90
// degrees, which is the top because y grows downwards, so the star stands upright.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 10; ++i) {
    double angle = -kPi / 2 + i * kPi / 5;
    double r = (i % 2) ? inner : outer;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    else
      cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
  }
  cairo_close_path(cr);
}

// A round map node: a soft shadow, a vertical gradient disc and a white rim.
gfx::Painter levelFace(unsigned top, unsigned bottom, unsigned rim, bool star) {
  return [=](cairo_t* cr, double w, double h) {
    // The radius leaves room for the shadow: in a 100 by 100 picture r is 42, and the shadow,
    // centred 5.04 lower with a radius of 42.84, ends at about 97.9.
    double r = std::min(w, h) * 0.42, cx = w / 2, cy = h / 2;
    rgb(cr, 0x1B1446, 0.28);
    circle(cr, cx, cy + r * 0.12, r * 1.02);
    cairo_fill(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    cairo_pattern_add_color_stop_rgb(fill, 0, ((top >> 16) & 0xFF) / 255.0,
                                     ((top >> 8) & 0xFF) / 255.0, (top & 0xFF) / 255.0);
    cairo_pattern_add_color_stop_rgb(fill, 1, ((bottom >> 16) & 0xFF) / 255.0,
                                     ((bottom >> 8) & 0xFF) / 255.0, (bottom & 0xFF) / 255.0);
    circle(cr, cx, cy, r);
    cairo_set_source(cr, fill);
    // Keeps the disc's path so that the rim can be stroked along the same circle.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the source, so ours can be released here.
    cairo_pattern_destroy(fill);
    rgb(cr, rim);
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke(cr);
    // A gloss on the upper half, as on the board's tiles.
    rgb(cr, 0xFFFFFF, 0.18);
    // A unit circle under a stretched transform becomes an ellipse. The path is stored already
    // transformed, so it survives the restore and the fill comes afterwards.
    cairo_save(cr);
    cairo_translate(cr, cx, cy - r * 0.38);
    cairo_scale(cr, r * 0.62, r * 0.34);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
    cairo_fill(cr);
    // The star is laid over the finished face at 35 percent white, so the gradient shows through
    // it.
    if (star) {
      rgb(cr, 0xFFFFFF, 0.35);
      starPath(cr, cx, cy, r * 0.8, r * 0.36);
      cairo_fill(cr);
    }
  };
}

// Three stars, the first `earned` in gold.
gfx::Painter starStrip(int earned) {
  return [earned](cairo_t* cr, double w, double h) {
    // The width is split into three equal slots and the shorter of slot and height limits the
    // star: 300 by 100 gives slots of 100 and r = 46.
    double step = w / 3, r = std::min(step, h) * 0.46;
    for (int i = 0; i < 3; ++i) {
      // The middle star sits higher than its neighbours: at a height of 100 the centres are at 56,
      // 42 and 56.
      double cx = step * (i + 0.5), cy = h / 2 + (i == 1 ? -h * 0.08 : h * 0.06);
      starPath(cr, cx, cy, r, r * 0.48);
      if (i < earned)
        rgb(cr, 0xFFC93C);
      else
        rgb(cr, 0xFFFFFF, 0.35);
      cairo_fill_preserve(cr);
      // The outline follows the same split as the fill: solid dark gold for an earned star, a
      // faint dark line for the others.
      rgb(cr, i < earned ? 0xE0951A : 0x2E2A5A, i < earned ? 1.0 : 0.25);
      cairo_set_line_width(cr, r * 0.14);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke(cr);
    }
  };
}

// The marker over the current level: a white-rimmed orange drop pointing down.
void drawArrow(cairo_t* cr, double w, double h) {
  // Works in the largest centred square, so the drop keeps its proportions in a rectangle of any
  // shape.
  double s = std::min(w, h);
  cairo_translate(cr, (w - s) / 2, (h - s) / 2);
  cairo_move_to(cr, s * 0.5, s * 0.95);
  cairo_curve_to(cr, s * 0.2, s * 0.6, s * 0.12, s * 0.42, s * 0.12, s * 0.36);
  // Angles from pi to 2 pi run over the top in cairo. The arc starts at x = 0.5 - 0.38 = 0.12 and
  // ends at 0.88, exactly where the two side curves meet it, so the outline has no step.
  cairo_arc(cr, s * 0.5, s * 0.36, s * 0.38, kPi, 2 * kPi);
  cairo_curve_to(cr, s * 0.88, s * 0.42, s * 0.8, s * 0.6, s * 0.5, s * 0.95);
  cairo_close_path(cr);
  rgb(cr, 0xFF8A3D);
  cairo_fill_preserve(cr);
  rgb(cr, 0xFFFFFF);
  cairo_set_line_width(cr, s * 0.07);
  cairo_stroke(cr);
  rgb(cr, 0xFFFFFF);
  circle(cr, s * 0.5, s * 0.37, s * 0.13);
  cairo_fill(cr);
}

// An icon of the kit drawn inside a square of side `size` centred at (cx, cy).
void drawIcon(gfx::PictureLibrary& pictures, const std::string& icon, cairo_t* cr, double cx,
              double cy, double size) {
  // The library draws from the origin, so the origin is moved to the icon's top-left corner. Save
  // and restore keep that shift from reaching whatever the caller draws next.
  cairo_save(cr);
  cairo_translate(cr, cx - size / 2, cy - size / 2);
  pictures.draw(icon, cr, size, size);
  cairo_restore(cr);
}

// A tab of the bottom bar: its icon above the tab's label.
gfx::Painter tabIcon(gfx::PictureLibrary& pictures, std::string icon) {
  // The library is captured by reference and the icon name by copy. The painter is therefore valid
  // only while that library object lives at the same address, a rule shared by the other painters
  // here that draw icons.
  return [&pictures, icon](cairo_t* cr, double w, double h) {
    // The icon is centred at 40 percent of the height, above the middle, which leaves the lower
    // part free for the label.
    double size = std::min(w, h) * 0.46;
    drawIcon(pictures, icon, cr, w / 2, h * 0.4, size);
  };
}

// A small pill button with an icon: the home header's wheel shortcuts.
gfx::Painter iconPill(gfx::PictureLibrary& pictures, std::string icon) {
  return [&pictures, icon](cairo_t* cr, double w, double h) {
    // A radius of half the height rounds the ends into semicircles.
    gfx::roundedRectPath(cr, 0, 0, w, h, h / 2);
    rgb(cr, 0x2E2A5A, 0.45);
    cairo_fill(cr);
    drawIcon(pictures, icon, cr, w / 2, h / 2, h * 0.8);
  };
}

// The ranking's view switch: two halves, the named one lit.
gfx::Painter toggle(bool overall) {
  return [overall](cairo_t* cr, double w, double h) {
    gfx::roundedRectPath(cr, 0, 0, w, h, h / 2);
    rgb(cr, 0x2E2A5A, 0.55);
    cairo_fill(cr);
    double x = overall ? w / 2 : 0;
    // The lit half is inset by 8 percent of the height on each side. At 240 by 100 it is 104 wide
    // and 84 high with a radius of 42, starting at x = 8, or at 128 when overall is set.
    gfx::roundedRectPath(cr, x + h * 0.08, h * 0.08, w / 2 - h * 0.16, h * 0.84, h * 0.42);
    rgb(cr, 0xFF8A3D);
    cairo_fill(cr);
  };
}

// The tutorial's finger: a white fingertip with a ring where it touches.
void drawHand(cairo_t* cr, double w, double h) {
  double s = std::min(w, h);
  cairo_translate(cr, (w - s) / 2, (h - s) / 2);
  rgb(cr, 0xFFFFFF, 0.5);
  cairo_set_line_width(cr, s * 0.05);
  // The ring comes first so that the finger covers part of it. Its centre, at 0.35 and 0.3 of the
  // square, lies on the fingertip's upper edge, which runs from 0.3 to 0.42.
  circle(cr, s * 0.35, s * 0.3, s * 0.2);
  cairo_stroke(cr);
  cairo_move_to(cr, s * 0.3, s * 0.3);
  cairo_line_to(cr, s * 0.42, s * 0.3);
  cairo_line_to(cr, s * 0.5, s * 0.55);
  cairo_line_to(cr, s * 0.78, s * 0.62);
  cairo_curve_to(cr, s * 0.9, s * 0.68, s * 0.86, s * 0.95, s * 0.7, s * 0.95);
  cairo_line_to(cr, s * 0.45, s * 0.95);
  cairo_line_to(cr, s * 0.28, s * 0.7);
  cairo_line_to(cr, s * 0.25, s * 0.35);
  cairo_close_path(cr);
  rgb(cr, 0xFFFFFF);
  cairo_fill_preserve(cr);
  rgb(cr, 0x2E2A5A);
  cairo_set_line_width(cr, s * 0.04);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

}  // namespace

void registerGameArt(gfx::PictureLibrary& pictures) {
  pictures.addPainter("level_locked", levelFace(0x9C93D8, 0x7A70C4, 0xD9D4F5, false));
  pictures.addPainter("level_current", levelFace(0xFFB35C, 0xFF7A2E, 0xFFFFFF, false));
  pictures.addPainter("level_done", levelFace(0x4FD18B, 0x23A263, 0xFFFFFF, false));
  pictures.addPainter("level_bonus", levelFace(0xFFD95C, 0xF2A91E, 0xFFFFFF, true));
  // Registers one strip for each possible count including none, so "stars_2" has its first two
  // stars in gold.
  for (int stars = 0; stars <= 3; ++stars)
    pictures.addPainter("stars_" + std::to_string(stars), starStrip(stars), 3.0);
  pictures.addPainter("arrow_down", drawArrow);
  pictures.addPainter("tutorial_hand", drawHand);
  pictures.addPainter("wheel_small", iconPill(pictures, "icon:wheel"), 110.0 / 70.0);
  pictures.addPainter("toggle_current", toggle(false), 2.4);
  pictures.addPainter("toggle_overall", toggle(true), 2.4);
  // Pairs each tab's picture name with the icon drawn on it. A new tab needs only a row here,
  // provided its icon is registered in the same library by the time the tab is drawn.
  const std::pair<const char*, const char*> kTabs[] = {{"tab_Events", "icon:calendar"},
                                                       {"tab_Ranking", "icon:trophy"},
                                                       {"tab_Home", "icon:play"},
                                                       {"tab_VsFriend", "icon:share"},
                                                       {"tab_Rewards", "icon:gift"}};
  for (const auto& [tab, icon] : kTabs)
    pictures.addPainter(tab, tabIcon(pictures, icon), 216.0 / 200.0);
  for (const char* medal : {"medal_gold", "medal_silver", "medal_bronze", "medal_diamond"}) {
    std::string icon = std::string("icon:") + medal;
    // Makes the medal available under its plain name by forwarding to the icon of the same name.
    // The string is captured by copy because the loop's own one ends with each pass.
    pictures.addPainter(medal, [&pictures, icon](cairo_t* cr, double w, double h) {
      pictures.draw(icon, cr, w, h);
    });
  }
}

}  // namespace verbora::theme
