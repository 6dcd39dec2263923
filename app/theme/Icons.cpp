/*
 * Paints the icons with plain cairo calls and hands one painter per icon to the picture library.
 * The draw functions share a 100 x 100 box: each builds a path with the small shape helpers, sets
 * a colour, then fills or strokes, which also clears the path for the next shape. Later shapes
 * cover earlier ones, so the order of the steps is the stacking order. One table of names and
 * functions feeds both iconNames and registerIcons, and the painter made in registerIcons fits the
 * box to the real rect and undoes the cairo state a draw function changes.
 */
#include "app/theme/Icons.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace verbora::theme {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Icons are drawn in a 100 x 100 box, centred in the picture's rect.
using Draw = void (*)(cairo_t*);

void rgb(cairo_t* cr, unsigned hex, double alpha = 1.0) {
  cairo_set_source_rgba(cr, ((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0,
                        (hex & 0xFF) / 255.0, alpha);
}

// Four quarter arcs, clockwise on screen from the top right corner; cairo_arc adds the straight
// sides by joining each arc to the last point. The new sub-path keeps a line from being drawn in
// from an earlier shape. Keep r within half the shorter side, or the corners overlap.
void rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Places points * 2 corners, alternating between the outer and inner radius, in steps of pi /
// points. The start angle of -pi / 2 is straight up because y grows downwards: five points step by
// 36 degrees and the first lands at (cx, cy - outer).
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5) {
  for (int i = 0; i < points * 2; ++i) {
    double r = i % 2 ? inner : outer;
    double a = -kPi / 2 + i * kPi / points;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// A closed path through the points, as one sub-path of the current path.
void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
  bool first = true;
  for (auto [x, y] : points) {
    if (first) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
    first = false;
  }
  cairo_close_path(cr);
}

// Without the new sub-path, cairo_arc would draw a line from the current point to the circle's
// right edge whenever a path is already open.
void circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
}

// The fill must keep the path so that the stroke can follow the same outline. The stroke is
// centred on that outline, so half its width lies outside: the coin's radius of 42 with a width of
// 5 reaches 44.5. The line width stays set afterwards.
void fillStroke(cairo_t* cr, unsigned fill, unsigned stroke, double width) {
  rgb(cr, fill);
  cairo_fill_preserve(cr);
  rgb(cr, stroke);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// The darker disc sits 4 units lower and must come first. It reaches down to y 94 while the bright
// disc and its stroke end at 92.5, which leaves a thin edge that gives the coin its thickness.
void drawCoin(cairo_t* cr) {
  circle(cr, 50, 52, 42);
  rgb(cr, 0xC98A00);
  cairo_fill(cr);
  circle(cr, 50, 48, 42);
  fillStroke(cr, 0xFFC928, 0xE0A000, 5);
  circle(cr, 50, 48, 30);
  rgb(cr, 0xFFE27A);
  cairo_fill(cr);
  starPath(cr, 50, 49, 20, 9);
  rgb(cr, 0xE9A400);
  cairo_fill(cr);
}

void drawDiamond(cairo_t* cr) {
  polygon(cr, {{28, 18}, {72, 18}, {92, 40}, {50, 90}, {8, 40}});
  fillStroke(cr, 0x4FC3F7, 0x0288D1, 4);
  // The facet lines are three open sub-paths gathered into one path, so a single stroke draws them
  // in the outline's colour.
  cairo_move_to(cr, 8, 40);
  cairo_line_to(cr, 92, 40);
  cairo_move_to(cr, 36, 40);
  cairo_line_to(cr, 50, 90);
  cairo_line_to(cr, 64, 40);
  cairo_move_to(cr, 28, 18);
  cairo_line_to(cr, 36, 40);
  cairo_line_to(cr, 50, 18);
  cairo_line_to(cr, 64, 40);
  cairo_line_to(cr, 72, 18);
  rgb(cr, 0x0288D1);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  polygon(cr, {{30, 24}, {40, 24}, {34, 36}});
  rgb(cr, 0xFFFFFF, 0.8);
  cairo_fill(cr);
}

void drawLens(cairo_t* cr) {
  // The handle goes first so the glass hides its inner end: (62, 62) is about 28 units from the
  // centre of the glass, inside the radius of 30.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 62, 62);
  cairo_line_to(cr, 88, 88);
  rgb(cr, 0x7B4A2A);
  cairo_set_line_width(cr, 16);
  cairo_stroke(cr);
  circle(cr, 42, 42, 30);
  fillStroke(cr, 0xBDEBFF, 0x3949AB, 9);
  // The highlight runs from 189 to 261 degrees, which is the upper left of the glass because
  // angles grow clockwise on screen.
  cairo_arc(cr, 42, 42, 19, kPi * 1.05, kPi * 1.45);
  rgb(cr, 0xFFFFFF, 0.9);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
}

void drawBullseye(cairo_t* cr) {
  const unsigned colours[] = {0xE53935, 0xFFFFFF, 0xE53935, 0xFFFFFF, 0xE53935};
  // Largest ring first, since each smaller disc is painted over the one before. The radii are 42,
  // 33.5, 25, 16.5 and 8.
  for (int i = 0; i < 5; ++i) {
    circle(cr, 50, 52, 42 - i * 8.5);
    rgb(cr, colours[i]);
    cairo_fill(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 50, 52);
  cairo_line_to(cr, 86, 16);
  rgb(cr, 0x5D4037);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  polygon(cr, {{86, 16}, {94, 8}, {94, 22}, {80, 22}});
  rgb(cr, 0x26A69A);
  cairo_fill(cr);
}

void drawCompass(cairo_t* cr) {
  circle(cr, 50, 50, 42);
  fillStroke(cr, 0xFFF8E1, 0x8D6E63, 7);
  polygon(cr, {{50, 16}, {60, 50}, {40, 50}});
  rgb(cr, 0xE53935);
  cairo_fill(cr);
  polygon(cr, {{50, 84}, {60, 50}, {40, 50}});
  rgb(cr, 0x546E7A);
  cairo_fill(cr);
  circle(cr, 50, 50, 5);
  rgb(cr, 0xFFFFFF);
  cairo_fill(cr);
}

void drawSkip(cairo_t* cr) {
  // Both arrows go into one path and overlap between x 44 and 48. They wind the same way, so
  // cairo's default winding rule keeps the overlap filled.
  for (double x : {14.0, 44.0}) {
    polygon(cr, {{x, 20}, {x + 34, 50}, {x, 80}});
  }
  rgb(cr, 0x43A047);
  cairo_fill(cr);
  rounded(cr, 80, 20, 10, 60, 4);
  cairo_fill(cr);
}

void drawStar(cairo_t* cr) {
  starPath(cr, 50, 54, 46, 20);
  // The join has to be set before fillStroke strokes the outline; it rounds the star's tips.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  fillStroke(cr, 0xFFD54F, 0xF59E0B, 6);
}

void drawLock(cairo_t* cr) {
  // The arc runs from the left over the top to the right, then down the right leg; the left leg is
  // its own sub-path. Both legs end at y 48, below the body's top edge at 44, so the body painted
  // next covers their ends.
  cairo_arc(cr, 50, 40, 20, kPi, 2 * kPi);
  cairo_line_to(cr, 70, 48);
  cairo_move_to(cr, 30, 48);
  cairo_line_to(cr, 30, 40);
  rgb(cr, 0x90A4AE);
  cairo_set_line_width(cr, 9);
  cairo_stroke(cr);
  rounded(cr, 20, 44, 60, 46, 10);
  fillStroke(cr, 0xFFB300, 0xE08E00, 4);
  circle(cr, 50, 62, 7);
  rgb(cr, 0x6D4C41);
  cairo_fill(cr);
  rounded(cr, 47, 64, 6, 14, 3);
  cairo_fill(cr);
}

// Shared by the four medals, which differ just in their two colours. The ribbons end below y 34,
// the top of the disc, so the disc must be painted after them. The rim colour also fills the star.
void drawMedal(cairo_t* cr, unsigned face, unsigned rim) {
  polygon(cr, {{26, 6}, {44, 6}, {58, 44}, {42, 46}});
  rgb(cr, 0x1E88E5);
  cairo_fill(cr);
  polygon(cr, {{74, 6}, {56, 6}, {42, 44}, {58, 46}});
  rgb(cr, 0xE53935);
  cairo_fill(cr);
  circle(cr, 50, 64, 30);
  fillStroke(cr, face, rim, 6);
  starPath(cr, 50, 65, 15, 7);
  rgb(cr, rim);
  cairo_fill(cr);
}
void drawMedalBronze(cairo_t* cr) { drawMedal(cr, 0xE0A070, 0xA0522D); }
void drawMedalSilver(cairo_t* cr) { drawMedal(cr, 0xE6EBF0, 0x90A4AE); }
void drawMedalGold(cairo_t* cr) { drawMedal(cr, 0xFFD54F, 0xE0A000); }
void drawMedalDiamond(cairo_t* cr) { drawMedal(cr, 0xB3E5FC, 0x0288D1); }

void drawPlay(cairo_t* cr) {
  polygon(cr, {{30, 16}, {84, 50}, {30, 84}});
  // Stroking the triangle in its own colour, 10 wide with round joins, grows it by 5 units on each
  // side and rounds the corners.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  rgb(cr, 0xFFFFFF);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);
}

void drawBack(cairo_t* cr) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, 62, 16);
  cairo_line_to(cr, 28, 50);
  cairo_line_to(cr, 62, 84);
  rgb(cr, 0xFFFFFF);
  cairo_set_line_width(cr, 16);
  cairo_stroke(cr);
}

// Leaves white as the source. drawSoundOn strokes its waves without setting a colour and depends
// on that, while drawSoundOff sets its own red.
void speaker(cairo_t* cr) {
  polygon(cr, {{10, 38}, {28, 38}, {50, 18}, {50, 82}, {28, 62}, {10, 62}});
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  rgb(cr, 0xFFFFFF);
  cairo_fill(cr);
}
void drawSoundOn(cairo_t* cr) {
  speaker(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 7);
  for (double r : {16.0, 30.0}) {
    // Each wave starts a new sub-path; otherwise a line would join the end of the small arc to the
    // start of the large one.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 52, 50, r, -kPi / 4, kPi / 4);
  }
  cairo_stroke(cr);
}
void drawSoundOff(cairo_t* cr) {
  speaker(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 8);
  cairo_move_to(cr, 62, 36);
  cairo_line_to(cr, 88, 64);
  cairo_move_to(cr, 88, 36);
  cairo_line_to(cr, 62, 64);
  rgb(cr, 0xFF5252);
  cairo_stroke(cr);
}

void drawShare(cairo_t* cr) {
  cairo_set_line_width(cr, 7);
  rgb(cr, 0xFFFFFF);
  cairo_move_to(cr, 72, 22);
  cairo_line_to(cr, 28, 50);
  cairo_line_to(cr, 72, 78);
  cairo_stroke(cr);
  // The list takes its element type from the first entry, so that one has to stay a spelled-out
  // pair.
  for (auto [x, y] : {std::pair{72.0, 22.0}, {28.0, 50.0}, {72.0, 78.0}}) {
    circle(cr, x, y, 13);
    cairo_fill(cr);
  }
}

void drawCopy(cairo_t* cr) {
  cairo_set_line_width(cr, 7);
  rgb(cr, 0xFFFFFF);
  rounded(cr, 16, 14, 46, 56, 8);
  cairo_stroke(cr);
  rounded(cr, 38, 32, 46, 56, 8);
  cairo_fill(cr);
}

void drawWheel(cairo_t* cr) {
  const unsigned colours[] = {0xE53935, 0xFFB300, 0x43A047, 0x1E88E5,
                              0x8E24AA, 0xFB8C00, 0x00ACC1, 0xD81B60};
  // Each slice covers 45 degrees. Starting at the centre makes cairo_arc add the first straight
  // side, and closing the path adds the second. The loop count must match the eight colours.
  for (int i = 0; i < 8; ++i) {
    cairo_move_to(cr, 50, 54);
    cairo_arc(cr, 50, 54, 40, i * kPi / 4, (i + 1) * kPi / 4);
    cairo_close_path(cr);
    rgb(cr, colours[i]);
    cairo_fill(cr);
  }
  circle(cr, 50, 54, 40);
  rgb(cr, 0xFFFFFF);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  circle(cr, 50, 54, 8);
  fillStroke(cr, 0xFFFFFF, 0xFFB300, 3);
  polygon(cr, {{42, 4}, {58, 4}, {50, 20}});
  rgb(cr, 0x37474F);
  cairo_fill(cr);
}

void drawPiggy(cairo_t* cr) {
  // The squashed scale turns the circle into an ellipse 38 by 30.4. Cairo keeps the path through
  // the restore, so the outline is stroked afterwards with an even width instead of one flattened
  // with the body.
  cairo_save(cr);
  cairo_translate(cr, 48, 56);
  cairo_scale(cr, 1.0, 0.8);
  circle(cr, 0, 0, 38);
  cairo_restore(cr);
  fillStroke(cr, 0xF8A5C2, 0xE07A9F, 4);
  rounded(cr, 26, 78, 12, 14, 4);
  rounded(cr, 58, 78, 12, 14, 4);
  rgb(cr, 0xE07A9F);
  cairo_fill(cr);
  polygon(cr, {{28, 30}, {34, 12}, {46, 26}});
  cairo_fill(cr);
  rounded(cr, 80, 46, 16, 20, 7);
  fillStroke(cr, 0xF8A5C2, 0xE07A9F, 3);
  circle(cr, 62, 44, 4);
  rgb(cr, 0x4E342E);
  cairo_fill(cr);
  rounded(cr, 38, 28, 22, 6, 3);
  rgb(cr, 0x8E3A59);
  cairo_fill(cr);
}

void drawGift(cairo_t* cr) {
  rounded(cr, 14, 44, 72, 48, 6);
  rgb(cr, 0xE53935);
  cairo_fill(cr);
  rounded(cr, 8, 30, 84, 18, 5);
  rgb(cr, 0xEF5350);
  cairo_fill(cr);
  cairo_rectangle(cr, 43, 30, 14, 62);
  rgb(cr, 0xFFD54F);
  cairo_fill(cr);
  cairo_set_line_width(cr, 7);
  cairo_move_to(cr, 50, 30);
  cairo_curve_to(cr, 30, 6, 14, 22, 50, 30);
  cairo_move_to(cr, 50, 30);
  cairo_curve_to(cr, 70, 6, 86, 22, 50, 30);
  cairo_stroke(cr);
}

void drawCalendar(cairo_t* cr) {
  rounded(cr, 12, 18, 76, 72, 10);
  rgb(cr, 0xFFFFFF);
  cairo_fill(cr);
  // The page is traced again because the fill cleared its path. Clipping to it gives the
  // square-cornered red band the page's rounded top corners. The restore lifts the clip before the
  // rings are drawn, as they start at y 8, above the page.
  cairo_save(cr);
  rounded(cr, 12, 18, 76, 72, 10);
  cairo_clip(cr);
  cairo_rectangle(cr, 12, 18, 76, 20);
  rgb(cr, 0xE53935);
  cairo_fill(cr);
  cairo_restore(cr);
  rgb(cr, 0x546E7A);
  for (double x : {30.0, 70.0}) {
    rounded(cr, x - 4, 8, 8, 18, 4);
    cairo_fill(cr);
  }
  rgb(cr, 0x90A4AE);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      rounded(cr, 20 + col * 16, 46 + row * 14, 10, 9, 2);
      cairo_fill(cr);
    }
  }
}

void drawTrophy(cairo_t* cr) {
  cairo_set_line_width(cr, 7);
  rgb(cr, 0xE0A000);
  cairo_arc(cr, 24, 34, 12, kPi / 2, 3 * kPi / 2);
  cairo_stroke(cr);
  // Runs backwards from 90 to -90 degrees, so it passes through 0 and the handle bulges right,
  // mirroring the left one.
  cairo_arc_negative(cr, 76, 34, 12, kPi / 2, -kPi / 2);
  cairo_stroke(cr);
  cairo_move_to(cr, 24, 14);
  cairo_line_to(cr, 76, 14);
  cairo_curve_to(cr, 76, 50, 64, 62, 50, 62);
  cairo_curve_to(cr, 36, 62, 24, 50, 24, 14);
  cairo_close_path(cr);
  rgb(cr, 0xFFC928);
  cairo_fill(cr);
  cairo_rectangle(cr, 44, 60, 12, 16);
  cairo_fill(cr);
  rounded(cr, 28, 76, 44, 14, 4);
  rgb(cr, 0x8D6E63);
  cairo_fill(cr);
  starPath(cr, 50, 34, 12, 5);
  rgb(cr, 0xFFF3C4);
  cairo_fill(cr);
}

struct IconEntry {
  std::string_view name;
  Draw draw;
};

// One row here is enough to add an icon to both functions below. The row order is the order
// iconNames returns, and the names are string literals, so the views to them stay valid.
const IconEntry kIcons[] = {
    {"coin", drawCoin},
    {"diamond", drawDiamond},
    {"lens", drawLens},
    {"bullseye", drawBullseye},
    {"compass", drawCompass},
    {"skip", drawSkip},
    {"star", drawStar},
    {"lock", drawLock},
    {"medal_bronze", drawMedalBronze},
    {"medal_silver", drawMedalSilver},
    {"medal_gold", drawMedalGold},
    {"medal_diamond", drawMedalDiamond},
    {"play", drawPlay},
    {"back", drawBack},
    {"sound_on", drawSoundOn},
    {"sound_off", drawSoundOff},
    {"share", drawShare},
    {"copy", drawCopy},
    {"wheel", drawWheel},
    {"piggy_bank", drawPiggy},
    {"gift", drawGift},
    {"calendar", drawCalendar},
    {"trophy", drawTrophy},
};

}  // namespace

// The list is built on the first call and then reused, so the returned reference stays valid
// between calls.
const std::vector<std::string_view>& iconNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const IconEntry& icon : kIcons) out.push_back(icon.name);
    return out;
  }();
  return names;
}

void registerIcons(gfx::PictureLibrary& pictures) {
  for (const IconEntry& icon : kIcons) {
    Draw draw = icon.draw;
    pictures.addPainter("icon:" + std::string(icon.name),
                        [draw](cairo_t* cr, double width, double height) {
                          // Fits the box to the shorter side and centres it, so icons are never
                          // stretched: a 300 x 200 rect gives a side of 200, a shift of 50 to the
                          // right and a scale of 2.
                          double side = std::min(width, height);
                          // The draw functions leave colours, caps, joins and line widths changed,
                          // so this save and the restore after them keep those settings and the
                          // scale away from the caller.
                          cairo_save(cr);
                          cairo_translate(cr, (width - side) / 2, (height - side) / 2);
                          cairo_scale(cr, side / 100.0, side / 100.0);
                          draw(cr);
                          cairo_restore(cr);
                        });
  }
}

}  // namespace verbora::theme
