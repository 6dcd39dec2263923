/*
 * Holds the settings of a drawn picture or panel and tracks when they change. The setters for
 * picture, mode, border, fill and shape bump the version when the value differs, so setting an
 * equal value costs no new raster. The texture offset stays outside that scheme.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace verbora::ui {

void Image::setPicture(std::string name) {
  if (name == m_picture) return;
  m_picture = std::move(name);
  bumpVersion();
}

void Image::setDrawMode(DrawMode mode) {
  if (mode == m_drawMode) return;
  m_drawMode = mode;
  bumpVersion();
}

void Image::setSliceBorder(const engine::Insets& border) {
  if (border == m_sliceBorder) return;
  m_sliceBorder = border;
  bumpVersion();
}

void Image::setFillMethod(FillMethod method) {
  if (method == m_fillMethod) return;
  m_fillMethod = method;
  bumpVersion();
}

void Image::setFillOrigin(FillOrigin origin) {
  if (origin == m_fillOrigin) return;
  m_fillOrigin = origin;
  bumpVersion();
}

void Image::setFillClockwise(bool clockwise) {
  if (clockwise == m_fillClockwise) return;
  m_fillClockwise = clockwise;
  bumpVersion();
}

void Image::setFillAmount(double amount) {
  // Clamped before the comparison, so 1.2 on an already full image counts as no change.
  amount = std::clamp(amount, 0.0, 1.0);
  if (amount == m_fillAmount) return;
  m_fillAmount = amount;
  bumpVersion();
}

void Image::setShape(const ShapeStyle& shape) {
  if (shape == m_shape) return;
  m_shape = shape;
  bumpVersion();
}

void Image::setTextureOffset(engine::Vec2 offset) {
  // Only the fraction shows; keeping it small keeps it exact however long
  // a scroll runs. No version bump: the raster stays the same.
  auto wrap = [](double v) { return std::isfinite(v) ? v - std::floor(v) : 0.0; };
  // 2.25 becomes 0.25 and -0.25 becomes 0.75; infinities and NaN become 0.
  m_textureOffset = {wrap(offset.x), wrap(offset.y)};
  // A tiny negative offset such as -1e-20 rounds to exactly 1.0 in wrap, which would break the [0,
  // 1) range.
  if (m_textureOffset.x >= 1.0) m_textureOffset.x = 0.0;
  if (m_textureOffset.y >= 1.0) m_textureOffset.y = 0.0;
}

}  // namespace verbora::ui
