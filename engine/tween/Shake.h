#pragma once
// Shake offsets: a sequence of random offsets around zero whose strength
// fades out over the shake, the way a hit or a wrong answer jolts a tile.
//
// Pure given the generator; main thread only because the runner's generator
// is shared.

#include <random>
#include <vector>

namespace verbora::engine {

struct ShakeSettings {
  double strength = 10.0;  // largest offset, in the target's units
  int vibrato = 10;        // direction changes per second of shake
  double randomness =
      90.0;             // 0..180: how far each new direction may turn from the last, in degrees
  bool fadeOut = true;  // strength falls to 0 by the end
};

// Precomputed waypoints of a 2-D (or, with y ignored, 1-D) shake.
class ShakePath {
 public:
  // Builds the waypoints for a shake of `duration` seconds.
  ShakePath(const ShakeSettings& settings, double duration, std::mt19937& random);
  // The offset at linear progress t in 0..1; exactly (0, 0) at t = 1.
  void offsetAt(double t, double& x, double& y) const;

 private:
  std::vector<double> m_x;
  std::vector<double> m_y;
};

}  // namespace verbora::engine
