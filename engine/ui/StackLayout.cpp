/*
 * Places the active children of a node one after another along one axis. The setters store a value
 * and mark the layout dirty only if it changed. onLayout then works in an order that matters: it
 * computes every child's size, may resize the container to their total, and positions the children
 * from both results.
 */
#include "engine/ui/StackLayout.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace verbora::ui {

StackLayout::StackLayout(Axis axis) : m_axis(axis) { setFrameCalls(FrameCalls::None); }

void StackLayout::setSpacing(double spacing) {
  if (spacing == m_spacing) return;
  m_spacing = spacing;
  markLayoutDirty();
}

void StackLayout::setPadding(const engine::Insets& padding) {
  if (padding == m_padding) return;
  m_padding = padding;
  markLayoutDirty();
}

void StackLayout::setChildAlignment(Alignment alignment) {
  if (alignment == m_alignment) return;
  m_alignment = alignment;
  markLayoutDirty();
}

void StackLayout::setControlChildSize(bool control) {
  if (control == m_controlChildSize) return;
  m_controlChildSize = control;
  markLayoutDirty();
}

void StackLayout::setExpandChildren(bool expand) {
  if (expand == m_expandChildren) return;
  m_expandChildren = expand;
  markLayoutDirty();
}

void StackLayout::setFitContent(bool fit) {
  if (fit == m_fitContent) return;
  m_fitContent = fit;
  markLayoutDirty();
}

void StackLayout::onLayout() {
  engine::Node& self = node();
  const bool horizontal = m_axis == Axis::Horizontal;
  std::vector<engine::Node*> children;
  children.reserve(self.childCount());
  for (std::size_t i = 0; i < self.childCount(); ++i) {
    // Inactive children take neither space nor spacing and keep their own anchors and size.
    if (self.child(i).activeSelf()) children.push_back(&self.child(i));
  }
  engine::Vec2 own = self.size();
  double innerWidth = own.x - m_padding.left - m_padding.right;
  double innerHeight = own.y - m_padding.top - m_padding.bottom;
  double innerMain = horizontal ? innerWidth : innerHeight;
  double innerCross = horizontal ? innerHeight : innerWidth;
  const double n = static_cast<double>(children.size());

  // Sizes first: anchors move to the upper-left corner, keeping each size.
  std::vector<engine::Vec2> sizes;
  sizes.reserve(children.size());
  double total = 0;
  for (engine::Node* child : children) {
    // Computed here: during the pass the child has not been resolved yet.
    engine::Vec2 s = (child->anchorMax() - child->anchorMin()).scaled(own) + child->sizeDelta();
    if (m_expandChildren && n > 0) {
      // The gaps are taken out first: 300 units, three children and a spacing of 15 give (300 -
      // 30) / 3 = 90 each. A negative share becomes 0.
      double share = (innerMain - m_spacing * (n - 1)) / n;
      (horizontal ? s.x : s.y) = std::max(0.0, share);
    }
    if (m_controlChildSize) (horizontal ? s.y : s.x) = std::max(0.0, innerCross);
    sizes.push_back(s);
    total += horizontal ? s.x : s.y;
  }
  if (n > 0) total += m_spacing * (n - 1);

  if (m_fitContent) {
    engine::Vec2 fitted = own;
    (horizontal ? fitted.x : fitted.y) =
        total + (horizontal ? m_padding.left + m_padding.right : m_padding.top + m_padding.bottom);
    if (!(fitted == own)) {
      self.setSize(fitted);
      own = fitted;
      // No free length is left after fitting, so main-axis alignment no longer shifts the
      // children.
      innerMain = total;
    }
  }

  // Offsets from the upper-left corner: x right, y down.
  double along = horizontal ? m_padding.left + (innerMain - total) * m_alignment.xFactor()
                            : m_padding.top + (innerMain - total) * (1.0 - m_alignment.yFactor());
  // The start offset is the leading padding plus the aligned part of the free length: a column
  // with 10 on top, 80 free and a yFactor of 0.5 starts at 50.
  for (std::size_t i = 0; i < children.size(); ++i) {
    engine::Node& child = *children[i];
    engine::Vec2 s = sizes[i];
    double x, y;  // the child's upper-left corner, from the container's
    if (horizontal) {
      x = along;
      y = m_padding.top + (innerCross - s.y) * (1.0 - m_alignment.yFactor());
      along += s.x + m_spacing;
    } else {
      x = m_padding.left + (innerCross - s.x) * m_alignment.xFactor();
      y = along;
      along += s.y + m_spacing;
    }
    // With both anchors on one point, sizeDelta is the child's whole size, so the next pass reads
    // back the same size.
    child.setAnchors({0, 1});
    child.setSizeDelta(s);
    engine::Vec2 pivot = child.pivot();
    // Anchored y grows upwards, hence the minus signs. A 100 x 40 child at x 10, y 20 with a
    // centred pivot gets (60, -40).
    child.setAnchoredPosition({x + pivot.x * s.x, -y - (1.0 - pivot.y) * s.y});
  }
}

}  // namespace verbora::ui
