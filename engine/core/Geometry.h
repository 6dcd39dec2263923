#pragma once
// Plain 2-D value types of the canvas: points, rectangles, insets and the
// affine matrix that places a node in the world.
//
// Canvas convention: units are design units of the canvas (1080 x 1920 by
// default), the origin is the canvas' bottom-left corner and y grows upwards.
// Angles are in degrees, counter-clockwise positive. Any thread.

#include <cmath>

namespace verbora::engine {

struct Vec2 {
  double x = 0.0;
  double y = 0.0;

  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
  friend Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
  friend Vec2 operator*(double s, Vec2 a) { return {a.x * s, a.y * s}; }
  friend Vec2 operator/(Vec2 a, double s) { return {a.x / s, a.y / s}; }
  Vec2& operator+=(Vec2 b) {
    x += b.x;
    y += b.y;
    return *this;
  }
  Vec2& operator-=(Vec2 b) {
    x -= b.x;
    y -= b.y;
    return *this;
  }
  friend bool operator==(Vec2, Vec2) = default;

  // Component-wise product.
  Vec2 scaled(Vec2 b) const { return {x * b.x, y * b.y}; }
  double length() const { return std::hypot(x, y); }
};

// Linear interpolation, t unclamped.
inline Vec2 lerp(Vec2 a, Vec2 b, double t) { return a + (b - a) * t; }
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }

// An axis-aligned rectangle by its minimum corner and size.
struct Rect {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  Vec2 size() const { return {width, height}; }
  // True when p lies inside or on the edge.
  bool contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  bool overlaps(const Rect& o) const {
    return x <= o.x + o.width && o.x <= x + width && y <= o.y + o.height && o.y <= y + height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Distances inward from each edge (padding, slice borders, safe-area insets).
struct Insets {
  double left = 0.0;
  double right = 0.0;
  double top = 0.0;
  double bottom = 0.0;
  friend bool operator==(const Insets&, const Insets&) = default;
};

// A 2-D affine transform: world = (a c tx; b d ty) * (x, y, 1).
struct Affine {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Applies only the linear part (for directions and sizes).
  Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // this * other: other applied first.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  double determinant() const { return a * d - b * c; }
  // The inverse; a singular matrix (zero scale) gives the identity's zero,
  // i.e. all points map to the translation's inverse, so hit tests miss.
  Affine inverse() const {
    double det = determinant();
    if (det == 0.0) return {0, 0, 0, 0, 0, 0};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // Translation, then rotation (degrees, CCW), then scale, applied to a point
  // in that order reversed: scale first, then rotate, then translate.
  static Affine compose(Vec2 translation, double rotationDegrees, Vec2 scale) {
    double r = rotationDegrees * 3.14159265358979323846 / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, translation.x, translation.y};
  }
};

// The four corners of a transformed rectangle, counter-clockwise from the
// bottom-left.
struct Quad {
  Vec2 corners[4];
  // Axis-aligned bounds of the corners.
  Rect bounds() const;
};

inline Rect Quad::bounds() const {
  double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const Vec2& p : corners) {
    minX = std::fmin(minX, p.x);
    maxX = std::fmax(maxX, p.x);
    minY = std::fmin(minY, p.y);
    maxY = std::fmax(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace verbora::engine
