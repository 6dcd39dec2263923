/*
 * Turns a list of points into the stroke of the Polyline on the same node. Repeated neighbours are
 * dropped, then x and y are each fitted with a spline over the distance travelled along the points
 * and sampled at even steps of that distance.
 */
#include "crossword/UILine.h"

#include "engine/core/Node.h"
#include "engine/ui/Polyline.h"

#include <algorithm>

namespace verbora::Tessarel {
namespace {

// Second derivatives of the natural cubic spline through (s[i], v[i]),
// solved as a tridiagonal system (Thomas algorithm); zero at both ends.
std::vector<double> splineMoments(const std::vector<double>& s, const std::vector<double>& v) {
  // Needs s strictly increasing, as the gaps are divisors. For s = 0, 1, 2 and v = 0, 1, 0 the
  // middle row has diag 2/3 and rhs -2, so m = 0, -3, 0.
  const std::size_t n = s.size();
  std::vector<double> m(n, 0.0);
  if (n < 3) return m;
  std::vector<double> diag(n, 1.0), upper(n, 0.0), rhs(n, 0.0);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    double h0 = s[i] - s[i - 1];
    double h1 = s[i + 1] - s[i];
    double lower = h0 / 6.0;
    diag[i] = (h0 + h1) / 3.0;
    upper[i] = h1 / 6.0;
    rhs[i] = (v[i + 1] - v[i]) / h1 - (v[i] - v[i - 1]) / h0;
    // Eliminate the lower diagonal with the previous row.
    double factor = lower / diag[i - 1];
    diag[i] -= factor * upper[i - 1];
    rhs[i] -= factor * rhs[i - 1];
  }
  // Back substitution stops at 1, which leaves both end moments at zero.
  for (std::size_t i = n - 2; i >= 1; --i) {
    m[i] = (rhs[i] - upper[i] * m[i + 1]) / diag[i];
  }
  return m;
}

double splineAt(const std::vector<double>& s, const std::vector<double>& v,
                const std::vector<double>& m, double t) {
  std::size_t i = static_cast<std::size_t>(std::upper_bound(s.begin(), s.end(), t) - s.begin());
  // At t equal to the last s, upper_bound returns the end; the clamp keeps i on the last segment.
  i = std::clamp<std::size_t>(i, 1, s.size() - 1);
  double h = s[i] - s[i - 1];
  double a = (s[i] - t) / h;
  double b = (t - s[i - 1]) / h;
  return a * v[i - 1] + b * v[i] +
         ((a * a * a - a) * m[i - 1] + (b * b * b - b) * m[i]) * h * h / 6.0;
}

}  // namespace

std::vector<engine::Vec2> UILine::linePointsFor(const std::vector<engine::Vec2>& points,
                                                bool cubicSpline, int& samples) {
  std::vector<engine::Vec2> clean;
  for (const engine::Vec2& p : points) {
    // Compares neighbours only, so a line may come back to an earlier point. Dropping repeats also
    // avoids zero-length spline segments.
    if (clean.empty() || !(clean.back() == p)) clean.push_back(p);
  }
  if (!cubicSpline || clean.size() < 3) return clean;
  // The caller's variable is raised too: through SetPoints, cubicSplinePoints stays at the higher
  // count.
  samples = std::max(samples, static_cast<int>(clean.size()));
  std::vector<double> s(clean.size(), 0.0), xs, ys;
  for (std::size_t i = 0; i < clean.size(); ++i) {
    if (i > 0) s[i] = s[i - 1] + (clean[i] - clean[i - 1]).length();
    xs.push_back(clean[i].x);
    ys.push_back(clean[i].y);
  }
  std::vector<double> mx = splineMoments(s, xs);
  std::vector<double> my = splineMoments(s, ys);
  const double total = s.back();
  std::vector<engine::Vec2> out;
  for (int k = 0; k < samples; ++k) {
    double t = samples == 1 ? 0.0 : total * k / (samples - 1);
    out.push_back({splineAt(s, xs, mx, t), splineAt(s, ys, my, t)});
  }
  return out;
}

void UILine::SetPoints(const std::vector<engine::Vec2>& points) {
  m_linePoints = linePointsFor(points, cubicSpline, cubicSplinePoints);
  if (auto* polyline = getComponent<ui::Polyline>()) {
    polyline->setWidth(thickness);
    polyline->setEnds(ui::LineEnds::Round);
    // Clearing removes the previous stroke, which would otherwise stay visible.
    if (m_linePoints.size() < 2) {
      polyline->clearPoints();
    } else {
      polyline->setPoints(m_linePoints);
    }
  }
}

void UILine::setColor(const ui::Color& colour) {
  if (auto* polyline = getComponent<ui::Polyline>()) polyline->setColor(colour);
}

}  // namespace verbora::Tessarel
