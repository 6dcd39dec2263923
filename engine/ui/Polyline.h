#pragma once
// Polyline: a stroked line through points in the node's local units (the
// crossword's letter-wheel line). Model only; main thread only.

#include "engine/core/Geometry.h"
#include "engine/ui/Visual.h"

#include <vector>

namespace verbora::ui {

enum class LineEnds { Butt, Round };

class Polyline : public Visual {
 public:
  Polyline();

  // Points in node-local units (origin at the pivot); valid until the next change.
  const std::vector<engine::Vec2>& points() const { return m_points; }
  void setPoints(std::vector<engine::Vec2> points);
  void addPoint(engine::Vec2 point);
  // Moves the last point (the end that follows the finger); adds one if empty.
  void setLastPoint(engine::Vec2 point);
  void clearPoints();

  double width() const { return m_width; }
  void setWidth(double width);
  // Round caps and joins when Round.
  LineEnds ends() const { return m_ends; }
  void setEnds(LineEnds ends);

 private:
  std::vector<engine::Vec2> m_points;
  double m_width = 12.0;
  LineEnds m_ends = LineEnds::Round;
};

}  // namespace verbora::ui
