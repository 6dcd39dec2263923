/*
 * Turns a drawn number into a slice, that slice into a stop angle, and the angle back into a
 * slice, using the same angle table in both directions.
 */
#include "rewards/WheelSpin.h"

#include <algorithm>
#include <cmath>

namespace verbora::rewards {

int controlledDraw(const std::array<PieceFeatures, 8>& pieces, int r, int previous) {
  for (int i = 0; i < 8; ++i) {
    if (pieces[static_cast<std::size_t>(i)].rewardChance >= r) return i;
  }
  return previous;
}

double finalAngle(int slice, int turns) {
  return kSectorsAngles[static_cast<std::size_t>(std::clamp(slice, 0, 7))] - turns * 360.0;
}

double spinAngle(double start, double end, double elapsed, bool smooth) {
  const double t = std::clamp(elapsed / kSpinSeconds, 0.0, 1.0);
  const double eased = smooth ? t * t * t * (t * (6 * t - 15) + 10) : 1 - (1 - t) * (1 - t);
  return start + (end - start) * std::clamp(eased, 0.0, 1.0);
}

double restingAngle(double stopAngle) { return std::fmod(stopAngle, 360.0); }

int sliceAtAngle(double resting) {
  const int whole = static_cast<int>(resting);
  // Slice 6 stops at -360 minus whole turns, which restingAngle reduces to zero, so the table
  // search below would miss it and return -1.
  if (whole == 0) return 6;
  for (int i = 0; i < 8; ++i) {
    if (static_cast<int>(kSectorsAngles[static_cast<std::size_t>(i)]) == whole) return i;
  }
  return -1;
}

}  // namespace verbora::rewards
