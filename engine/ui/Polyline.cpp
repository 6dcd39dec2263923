/*
 * Holds the points and stroke style of a line, bumping the version when either changes so that the
 * renderer can tell.
 */
#include "engine/ui/Polyline.h"

namespace verbora::ui {

Polyline::Polyline() { setRaycastTarget(false); }

void Polyline::setPoints(std::vector<engine::Vec2> points) {
  if (points == m_points) return;
  m_points = std::move(points);
  bumpVersion();
}

void Polyline::addPoint(engine::Vec2 point) {
  m_points.push_back(point);
  bumpVersion();
}

// Falls back to addPoint() on an empty line, since back() needs an element. An unchanged point
// returns early, so a resting pointer causes no version bumps.
void Polyline::setLastPoint(engine::Vec2 point) {
  if (m_points.empty()) {
    addPoint(point);
    return;
  }
  if (m_points.back() == point) return;
  m_points.back() = point;
  bumpVersion();
}

void Polyline::clearPoints() {
  if (m_points.empty()) return;
  m_points.clear();
  bumpVersion();
}

void Polyline::setWidth(double width) {
  if (width == m_width) return;
  m_width = width;
  bumpVersion();
}

void Polyline::setEnds(LineEnds ends) {
  if (ends == m_ends) return;
  m_ends = ends;
  bumpVersion();
}

}  // namespace verbora::ui
