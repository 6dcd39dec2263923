#pragma once
// UILine: the letter wheel's line through the selected letters. It cleans
// the points (repeated points dropped), optionally smooths them with a
// natural cubic spline parameterised by arc length, and hands the result to
// the Polyline on the same node, which strokes it with round caps and joins
// of `thickness` in the line's colour.
//
// A component next to a ui::Polyline; main thread only.

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/ui/Color.h"

#include <vector>

namespace verbora::Tessarel {

class UILine : public engine::Component {
 public:
  // The points to stroke for `points` (see the type comment). Raises
  // `samples` to the point count when smoothing and it is smaller.
  static std::vector<engine::Vec2> linePointsFor(const std::vector<engine::Vec2>& points,
                                                 bool cubicSpline, int& samples);

  // Sets the line; fewer than 2 points draw nothing.
  void SetPoints(const std::vector<engine::Vec2>& points);
  // Sets the colour of the stroke.
  void setColor(const ui::Color& colour);

  double thickness = 24.0;
  // Triangles per rounded cap (the renderer draws true round caps; kept for
  // configuration).
  int lineRoundness = 8;
  bool cubicSpline = false;
  int cubicSplinePoints = 32;
  // What was last handed to the polyline; valid until the next SetPoints.
  const std::vector<engine::Vec2>& linePoints() const { return m_linePoints; }

 protected:
  void awake() override { setFrameCalls(FrameCalls::None); }

 private:
  std::vector<engine::Vec2> m_linePoints;
};

}  // namespace verbora::Tessarel
