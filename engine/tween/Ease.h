#pragma once
// Easing curves: maps linear progress 0..1 to eased progress.
//
// Every curve returns exactly 0 at 0 and exactly 1 at 1 (a Flash with an even
// count ends at 0, see below); Back and Elastic overshoot
// in between. Pure functions; any thread.

namespace verbora::engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  InElastic,
  OutElastic,
  InOutElastic,
  // A flash runs between start and end `flashCount` times over the duration
  // (once by default, which simply reaches the end), ending on the end value
  // when the count is odd and back on the start value when it is even;
  // OutFlash starts fast and slows down, InFlash the reverse.
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
};

// Eased progress for linear progress `t` (clamped to 0..1). `flashCount`
// only matters to the Flash curves.
double evaluateEase(Ease ease, double t, int flashCount = 1);

}  // namespace verbora::engine
