/*
 * Draws a zigzag of random waypoints once, then answers offset queries by linear interpolation
 * between neighbours. Motion begins at zero and the last waypoint is zero, so the target leaves
 * and regains its rest position without a jump.
 */
#include "engine/tween/Shake.h"

#include <algorithm>
#include <cmath>

namespace verbora::engine {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

ShakePath::ShakePath(const ShakeSettings& settings, double duration, std::mt19937& random) {
  // Vibrato 10 over 0.5 s gives 5 jolts, and the closing zero makes 6 waypoints.
  int points =
      std::max(2, static_cast<int>(std::lround(settings.vibrato * std::max(duration, 0.0))));
  std::uniform_real_distribution<double> turn(-settings.randomness, settings.randomness);
  std::uniform_real_distribution<double> start(0.0, 360.0);
  double angle = start(random);
  m_x.reserve(points + 1);
  m_y.reserve(points + 1);
  for (int i = 0; i < points; ++i) {
    // With 5 points the strength falls from 100% to 20%, and the appended zero completes the fade.
    double strength = settings.fadeOut ? settings.strength * (1.0 - static_cast<double>(i) / points)
                                       : settings.strength;
    // Each jolt goes roughly the other way from the last, turned by a random amount.
    angle += 180.0 + turn(random);
    double r = angle * kPi / 180.0;
    m_x.push_back(std::cos(r) * strength);
    m_y.push_back(std::sin(r) * strength);
  }
  m_x.push_back(0.0);
  m_y.push_back(0.0);
}

void ShakePath::offsetAt(double t, double& x, double& y) const {
  t = std::clamp(t, 0.0, 1.0);
  // Returning here keeps i below n; t = 1 would index past the end.
  if (t >= 1.0) {
    x = 0.0;
    y = 0.0;
    return;
  }
  // Waypoint i is reached at (i + 1) / n; the path starts from rest.
  const std::size_t n = m_x.size();
  // With 6 waypoints, t = 0.25 gives p = 1.5, halfway from waypoint 0 to waypoint 1.
  double p = t * n;
  std::size_t i = static_cast<std::size_t>(p);
  double f = p - static_cast<double>(i);
  double fromX = i == 0 ? 0.0 : m_x[i - 1];
  double fromY = i == 0 ? 0.0 : m_y[i - 1];
  x = fromX + (m_x[i] - fromX) * f;
  y = fromY + (m_y[i] - fromY) * f;
}

}  // namespace verbora::engine
