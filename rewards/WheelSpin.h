#pragma once
// The arithmetic of one spin of the fortune wheel: which slice a draw picks,
// the angle the wheel stops at for that slice, the wheel's rotation at any
// moment of the spin, and the slice an angle shows. The wheel only ever
// stops at the angle of the slice it drew, and pays the slice that angle
// shows, so the slice under the pointer is always the slice paid.
//
// Plain functions; any thread.

#include "rewards/WheelLayout.h"

#include <array>

namespace verbora::rewards {

// Target angle (degrees) of each slice.
inline constexpr std::array<double, 8> kSectorsAngles = {-90,  -135, -180, -225,
                                                         -270, -315, -360, -45};
inline constexpr double kSpinSeconds = 5.0;

// The controlled draw: the first slice whose threshold is at least `r`
// (0..99), or `previous` when none is.
int controlledDraw(const std::array<PieceFeatures, 8>& pieces, int r, int previous);

// Where the wheel stops for `slice` after `turns` whole turns.
double finalAngle(int slice, int turns);

// The wheel's angle `elapsed` seconds into a spin from `start` to `end`;
// `smooth` picks the smoother of the two easing curves.
double spinAngle(double start, double end, double elapsed, bool smooth);

// The remainder of a stop angle that the next spin starts from, in (-360, 0].
double restingAngle(double stopAngle);

// The slice a resting angle shows, or -1 for an angle no slice has.
int sliceAtAngle(double restingAngle);

}  // namespace verbora::rewards
