/*
 * Turns linear progress into eased progress from a small set of accelerating base curves. out()
 * mirrors a base curve and inOut() joins two half-size copies of it, so changing one base reshapes
 * its whole family. evaluateEase() clamps the input and settles both endpoints before choosing a
 * curve; the flash curves shape time first and then zigzag over the result.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace verbora::engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;

// Four parabolas of equal steepness, each shifted to meet the next at height 1; the second dips to
// 0.75 at t = 1.5 / 2.75, about 0.545.
double outBounce(double t) {
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// Runs between 0 and 1 `count` times as shaped time s goes 0..1.
double flash(double s, int count) {
  if (count < 1) count = 1;
  double p = s * count;
  double segment = std::floor(p);
  // s = 1 has no segment left to run, so the parity of the count decides the end value.
  if (segment >= count) return count % 2 == 1 ? 1.0 : 0.0;
  double f = p - segment;
  // Even segments rise and odd ones fall: s = 0.4 with count 3 gives p = 1.2, segment 1, f = 0.2
  // and a result of 0.8.
  return static_cast<long>(segment) % 2 == 0 ? f : 1.0 - f;
}

// The second half is the first turned about (0.5, 0.5): with inQuad, t = 0.75 gives 1 - 0.25 / 2 =
// 0.875.
double inOut(double t, double (*in)(double)) {
  return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

double inQuad(double t) { return t * t; }
double inCubic(double t) { return t * t * t; }
double inQuart(double t) { return t * t * t * t; }
double inSine(double t) { return 1 - std::cos(t * kPi / 2); }
// Without the test for 0 the curve would start at 2^-10, about 0.001.
double inExpo(double t) { return t == 0 ? 0 : std::pow(2, 10 * t - 10); }
// Dips below 0 before rising, to about -0.088 at t = 0.5.
double inBack(double t) { return (kBack + 1) * t * t * t - kBack * t * t; }
double inBounce(double t) { return 1 - outBounce(1 - t); }
double inElastic(double t) {
  if (t == 0 || t == 1) return t;
  return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * (2 * kPi / 3));
}
double out(double t, double (*in)(double)) { return 1 - in(1 - t); }

}  // namespace

double evaluateEase(Ease ease, double t, int flashCount) {
  t = std::clamp(t, 0.0, 1.0);
  // Exact endpoints, whatever rounding the formulas do.
  if (t == 0.0) return 0.0;
  if (t == 1.0) {
    bool flashEase = ease == Ease::Flash || ease == Ease::InFlash || ease == Ease::OutFlash ||
                     ease == Ease::InOutFlash;
    return flashEase ? flash(1.0, flashCount) : 1.0;
  }
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return inSine(t);
    case Ease::OutSine:
      return out(t, inSine);
    case Ease::InOutSine:
      return inOut(t, inSine);
    case Ease::InQuad:
      return inQuad(t);
    case Ease::OutQuad:
      return out(t, inQuad);
    case Ease::InOutQuad:
      return inOut(t, inQuad);
    case Ease::InCubic:
      return inCubic(t);
    case Ease::OutCubic:
      return out(t, inCubic);
    case Ease::InOutCubic:
      return inOut(t, inCubic);
    case Ease::InQuart:
      return inQuart(t);
    case Ease::OutQuart:
      return out(t, inQuart);
    case Ease::InOutQuart:
      return inOut(t, inQuart);
    case Ease::InExpo:
      return inExpo(t);
    case Ease::OutExpo:
      return out(t, inExpo);
    case Ease::InOutExpo:
      return inOut(t, inExpo);
    case Ease::InBack:
      return inBack(t);
    case Ease::OutBack:
      return out(t, inBack);
    case Ease::InOutBack:
      return inOut(t, inBack);
    case Ease::InBounce:
      return inBounce(t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return inOut(t, inBounce);
    case Ease::InElastic:
      return inElastic(t);
    case Ease::OutElastic:
      return out(t, inElastic);
    case Ease::InOutElastic:
      return inOut(t, inElastic);
    case Ease::Flash:
      return flash(t, flashCount);
    case Ease::InFlash:
      return flash(inQuad(t), flashCount);
    case Ease::OutFlash:
      return flash(out(t, inQuad), flashCount);
    case Ease::InOutFlash:
      return flash(inOut(t, inQuad), flashCount);
  }
  // Reached only for a value outside the enumerators, which then runs linearly.
  return t;
}

}  // namespace verbora::engine
