#pragma once
// HorizontalStack / VerticalStack: place the active children of their node
// in a row (left to right) or a column (top to bottom) with spacing and
// padding, aligned inside the padded rect.
//
// With controlChildSize on, each child's cross-axis size is set to the
// padded rect's (a column of full-width rows); with expandChildren on, the
// main-axis length is shared equally. With fitContent on, the container's
// own main-axis size follows its children (a scroll view's content).
// Placed in the layout pass; disabled, children keep their places.
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/ui/Alignment.h"

namespace verbora::ui {

class StackLayout : public engine::Component {
 public:
  enum class Axis { Horizontal, Vertical };
  explicit StackLayout(Axis axis);

  Axis axis() const { return m_axis; }
  double spacing() const { return m_spacing; }
  void setSpacing(double spacing);
  const engine::Insets& padding() const { return m_padding; }
  void setPadding(const engine::Insets& padding);
  Alignment childAlignment() const { return m_alignment; }
  void setChildAlignment(Alignment alignment);
  bool controlChildSize() const { return m_controlChildSize; }
  void setControlChildSize(bool control);
  bool expandChildren() const { return m_expandChildren; }
  void setExpandChildren(bool expand);
  bool fitContent() const { return m_fitContent; }
  void setFitContent(bool fit);

 protected:
  void onEnable() override { markLayoutDirty(); }
  void onLayout() override;

 private:
  Axis m_axis;
  double m_spacing = 0.0;
  engine::Insets m_padding;
  Alignment m_alignment = Alignment::upperLeft();
  bool m_controlChildSize = false;
  bool m_expandChildren = false;
  bool m_fitContent = false;
};

class HorizontalStack : public StackLayout {
 public:
  HorizontalStack() : StackLayout(Axis::Horizontal) {}
};

class VerticalStack : public StackLayout {
 public:
  VerticalStack() : StackLayout(Axis::Vertical) {}
};

}  // namespace verbora::ui
