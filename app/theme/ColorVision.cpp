/*
 * Measures how far apart palette colours remain for different kinds of colour vision. Colours are
 * decoded to linear light, passed through a 3x3 matrix and encoded again, and the results are
 * compared as distances in Lab. The functions keep no state.
 */
#include "app/theme/ColorVision.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace verbora::theme {
namespace {

double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// The clamp is needed because the matrices can leave the 0 to 1 range: pure blue under
// deuteranopia gives a red of about -0.228, which becomes 0.
double toSrgb(double c) {
  c = std::clamp(c, 0.0, 1.0);
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

struct Lab {
  double l, a, b;
};

// X and Z are divided by the reference white, so white comes out near l = 100 with a and b near 0.
// Alpha is ignored. The straight-line branch of f handles very dark values; black gives 16/116 and
// so l = 0.
Lab toLab(const ui::Color& c) {
  double r = toLinear(c.r), g = toLinear(c.g), b = toLinear(c.b);
  double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

}  // namespace

ui::Color simulate(const ui::Color& color, ColorVision vision) {
  // Stored row by row. Each row sums to about 1, which keeps greys grey.
  static constexpr double kDeuteranopia[9] = {0.367322, 0.860646,  -0.227968, 0.280085, 0.672501,
                                              0.047413, -0.011820, 0.042940,  0.968881};
  static constexpr double kProtanopia[9] = {0.152286, 1.052583,  -0.204868, 0.114503, 0.786281,
                                            0.099216, -0.003882, -0.048116, 1.051998};
  static constexpr double kTritanopia[9] = {1.255528, -0.076749, -0.178779, -0.078411, 0.930809,
                                            0.147602, 0.004733,  0.691367,  0.303900};
  const double* m = vision == ColorVision::Deuteranopia ? kDeuteranopia
                    : vision == ColorVision::Protanopia ? kProtanopia
                    : vision == ColorVision::Tritanopia ? kTritanopia
                                                        : nullptr;
  // Normal vision has no matrix, so the colour returns untouched, without rounding from a round
  // trip.
  if (!m) return color;
  double r = toLinear(color.r), g = toLinear(color.g), b = toLinear(color.b);
  return {float(toSrgb(m[0] * r + m[1] * g + m[2] * b)),
          float(toSrgb(m[3] * r + m[4] * g + m[5] * b)),
          float(toSrgb(m[6] * r + m[7] * g + m[8] * b)), color.a};
}

double deltaE(const ui::Color& a, const ui::Color& b) {
  Lab x = toLab(a), y = toLab(b);
  return std::sqrt((x.l - y.l) * (x.l - y.l) + (x.a - y.a) * (x.a - y.a) +
                   (x.b - y.b) * (x.b - y.b));
}

// Compares each pair once. Two equal colours give 0, and a list with fewer than two colours gives
// infinity, which passes any minimum threshold.
double minimumDistance(const std::vector<ui::Color>& colors, ColorVision vision) {
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < colors.size(); ++i) {
    for (std::size_t j = i + 1; j < colors.size(); ++j) {
      best = std::min(best, deltaE(simulate(colors[i], vision), simulate(colors[j], vision)));
    }
  }
  return best;
}

}  // namespace verbora::theme
