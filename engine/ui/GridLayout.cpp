/*
 * Computes grid positions from the column count, cell size, spacing, padding and alignment, and
 * assigns them to the active children. Setters that change a value mark the layout dirty; onLayout
 * then counts the active children and asks cellCenter for each one's place. cellCenter relies on
 * blockSize to know how much spare room the alignment has to share out.
 */
#include "engine/ui/GridLayout.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace verbora::ui {

namespace {
// Must use the same test as the loop in onLayout, or the indices there would not match this count.
int countLaidOut(const engine::Node& node) {
  int n = 0;
  for (std::size_t i = 0; i < node.childCount(); ++i) n += node.child(i).activeSelf() ? 1 : 0;
  return n;
}
}  // namespace

GridLayout::GridLayout() { setFrameCalls(FrameCalls::None); }

void GridLayout::setColumnCount(int columns) {
  // The column count is a divisor in blockSize and cellCenter, so it must not reach zero.
  columns = std::max(1, columns);
  if (columns == m_columns) return;
  m_columns = columns;
  markLayoutDirty();
}

void GridLayout::setCellSize(engine::Vec2 size) {
  if (size == m_cellSize) return;
  m_cellSize = size;
  markLayoutDirty();
}

void GridLayout::setSpacing(engine::Vec2 spacing) {
  if (spacing == m_spacing) return;
  m_spacing = spacing;
  markLayoutDirty();
}

void GridLayout::setPadding(const engine::Insets& padding) {
  if (padding == m_padding) return;
  m_padding = padding;
  markLayoutDirty();
}

void GridLayout::setStartCorner(StartCorner corner) {
  if (corner == m_startCorner) return;
  m_startCorner = corner;
  markLayoutDirty();
}

void GridLayout::setChildAlignment(Alignment alignment) {
  if (alignment == m_alignment) return;
  m_alignment = alignment;
  markLayoutDirty();
}

engine::Vec2 GridLayout::blockSize(int childCount) const {
  if (childCount <= 0) return {};
  // A single short row takes just the width it needs. With 3 columns, cells of 100 and spacing 10,
  // 2 children are 210 wide, while 7 children make 3 rows and a block of 320 by 320.
  int columns = std::min(m_columns, childCount);
  int rows = (childCount + m_columns - 1) / m_columns;
  return {columns * m_cellSize.x + (columns - 1) * m_spacing.x,
          rows * m_cellSize.y + (rows - 1) * m_spacing.y};
}

engine::Vec2 GridLayout::cellCenter(int index, int childCount) const {
  engine::Rect r = node().rect();
  engine::Vec2 block = blockSize(childCount);
  int columns = std::min(m_columns, std::max(childCount, 1));
  int rows = (std::max(childCount, 1) + m_columns - 1) / m_columns;
  int col = index % m_columns;
  int row = index / m_columns;
  // Mirroring uses the columns really in use: 2 children in a 3-column grid from the right put
  // index 0 in column 1, not 2.
  if (m_startCorner == StartCorner::UpperRight || m_startCorner == StartCorner::LowerRight)
    col = columns - 1 - col;
  if (m_startCorner == StartCorner::LowerLeft || m_startCorner == StartCorner::LowerRight)
    row = rows - 1 - row;
  double innerWidth = r.width - m_padding.left - m_padding.right;
  double innerHeight = r.height - m_padding.top - m_padding.bottom;
  // The spare room is negative when the block is larger than the padded rect; Left then overflows
  // to the right and Center on both sides.
  double left = r.x + m_padding.left + (innerWidth - block.x) * m_alignment.xFactor();
  double top =
      r.y + r.height - m_padding.top - (innerHeight - block.y) * (1.0 - m_alignment.yFactor());
  return {left + col * (m_cellSize.x + m_spacing.x) + m_cellSize.x / 2,
          top - row * (m_cellSize.y + m_spacing.y) - m_cellSize.y / 2};
}

void GridLayout::onLayout() {
  engine::Node& self = node();
  const int count = countLaidOut(self);
  engine::Rect r = self.rect();
  // Children are anchored at the upper-left corner, so their anchored
  // position is measured from it.
  engine::Vec2 corner{r.x, r.y + r.height};
  int index = 0;
  for (std::size_t i = 0; i < self.childCount(); ++i) {
    engine::Node& child = self.child(i);
    // Inactive children use up no index, so they leave no hole in the grid.
    if (!child.activeSelf()) continue;
    engine::Vec2 center = cellCenter(index++, count);
    child.setAnchors({0, 1});
    child.setSizeDelta(m_cellSize);
    // Moves from the cell's centre to the child's pivot: pivot (0, 1) with a cell of 100 gives
    // (-50, 50), the cell's upper-left corner.
    engine::Vec2 pivotOffset = (child.pivot() - engine::Vec2{0.5, 0.5}).scaled(m_cellSize);
    child.setAnchoredPosition(center + pivotOffset - corner);
  }
}

}  // namespace verbora::ui
