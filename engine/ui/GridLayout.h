#pragma once
// GridLayout: places the active children of its node in a grid with a fixed
// column count, left to right then top to bottom from the start corner, each
// child anchored at the container's upper-left with the cell size.
//
// It places children in the layout pass whenever something under it changed.
// Disabled, it does nothing: children keep the positions last given, which is
// how the board freezes its cells before animating them. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/ui/Alignment.h"

namespace verbora::ui {

enum class StartCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };

class GridLayout : public engine::Component {
 public:
  GridLayout();

  int columnCount() const { return m_columns; }
  // At least 1.
  void setColumnCount(int columns);
  engine::Vec2 cellSize() const { return m_cellSize; }
  void setCellSize(engine::Vec2 size);
  void setCellSize(double square) { setCellSize({square, square}); }
  engine::Vec2 spacing() const { return m_spacing; }
  void setSpacing(engine::Vec2 spacing);
  const engine::Insets& padding() const { return m_padding; }
  void setPadding(const engine::Insets& padding);
  StartCorner startCorner() const { return m_startCorner; }
  void setStartCorner(StartCorner corner);
  // Where the block of cells sits inside the padded rect.
  Alignment childAlignment() const { return m_alignment; }
  void setChildAlignment(Alignment alignment);

  // The centre of cell `index` in the container's local space (pivot origin),
  // with `childCount` laid-out children; what onLayout gives the index-th child.
  engine::Vec2 cellCenter(int index, int childCount) const;
  // The size of the whole block of `childCount` cells.
  engine::Vec2 blockSize(int childCount) const;

 protected:
  void onEnable() override { markLayoutDirty(); }
  void onLayout() override;

 private:
  int m_columns = 1;
  engine::Vec2 m_cellSize{100, 100};
  engine::Vec2 m_spacing;
  engine::Insets m_padding;
  StartCorner m_startCorner = StartCorner::UpperLeft;
  Alignment m_alignment = Alignment::upperLeft();
};

}  // namespace verbora::ui
