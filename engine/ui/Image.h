#pragma once
// Image: a picture or a code-drawn panel filling the node's rect.
//
// The picture is named by a text key that the renderer resolves (a file of
// the art set, a downloaded texture registered under that key, or empty for a
// plain shape). A shape style gives code-drawn panels their rounded corners,
// border, vertical gradient and soft shadow. The fill settings cut the drawn
// area for progress bars and radial timers. Model only; main thread only.

#include "engine/core/Geometry.h"
#include "engine/ui/Fill.h"
#include "engine/ui/Visual.h"

#include <string>

namespace verbora::ui {

enum class DrawMode {
  Simple,          // stretched over the rect
  Sliced,          // nine-slice with the border insets kept unscaled
  PreserveAspect,  // scaled to fit inside the rect, centred
};

struct ShapeStyle {
  double cornerRadius = 0.0;
  Color borderColor = Color::clear();
  double borderWidth = 0.0;
  bool gradient = false;  // vertical gradient replacing the flat colour
  Color gradientTop = Color::white();
  Color gradientBottom = Color::white();
  bool shadow = false;
  Color shadowColor{0, 0, 0, 0.25f};
  engine::Vec2 shadowOffset{0, -6};
  double shadowBlur = 12.0;
  friend bool operator==(const ShapeStyle&, const ShapeStyle&) = default;
};

class Image : public Visual {
 public:
  const std::string& picture() const { return m_picture; }
  // Empty means "no picture": a plain shape in the colour / shape style.
  void setPicture(std::string name);

  DrawMode drawMode() const { return m_drawMode; }
  void setDrawMode(DrawMode mode);
  // The unscaled borders of a Sliced picture, in picture pixels.
  const engine::Insets& sliceBorder() const { return m_sliceBorder; }
  void setSliceBorder(const engine::Insets& border);

  FillMethod fillMethod() const { return m_fillMethod; }
  void setFillMethod(FillMethod method);
  FillOrigin fillOrigin() const { return m_fillOrigin; }
  void setFillOrigin(FillOrigin origin);
  // Radial fills turn clockwise when true.
  bool fillClockwise() const { return m_fillClockwise; }
  void setFillClockwise(bool clockwise);
  // Shown part, clamped to 0..1 (1 = whole).
  double fillAmount() const { return m_fillAmount; }
  void setFillAmount(double amount);

  const ShapeStyle& shape() const { return m_shape; }
  void setShape(const ShapeStyle& shape);

  // Shift of the picture inside the rect, in picture widths (x) and
  // heights (y), as texture coordinates with y up: the picture is read from
  // `offset` on and wraps around, so a rising x slides it to the left and a
  // rising y slides it down. Kept as the fraction in [0, 1).
  // Applied when compositing (no new raster); the drawn offset moves in
  // whole on-screen pixels, so a slow scroll redraws only when it shows.
  engine::Vec2 textureOffset() const { return m_textureOffset; }
  void setTextureOffset(engine::Vec2 offset);

 private:
  std::string m_picture;
  DrawMode m_drawMode = DrawMode::Simple;
  engine::Insets m_sliceBorder;
  FillMethod m_fillMethod = FillMethod::None;
  FillOrigin m_fillOrigin = FillOrigin::Left;
  bool m_fillClockwise = true;
  double m_fillAmount = 1.0;
  ShapeStyle m_shape;
  engine::Vec2 m_textureOffset;
};

}  // namespace verbora::ui
