#pragma once
// HitBox: a 2-D hit rectangle for the node, replacing its rect for pointer
// hits (a cell's slightly larger touch area), and usable for overlap checks
// between nodes (trigger areas). Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"

#include <optional>

namespace verbora::ui {

class HitBox : public engine::Component {
 public:
  HitBox();

  // Size and centre offset in node-local units (centre relative to the rect's centre).
  engine::Vec2 size() const { return m_size; }
  void setSize(engine::Vec2 size) { m_size = size; }
  engine::Vec2 offset() const { return m_offset; }
  void setOffset(engine::Vec2 offset) { m_offset = offset; }

  // The box in node-local units.
  engine::Rect localBox() const;
  // The box's axis-aligned bounds in canvas units.
  engine::Rect worldBox() const;
  // True when the world boxes of the two overlap.
  bool overlaps(const HitBox& other) const;

  bool isRaycastTarget() const override { return true; }
  std::optional<engine::Rect> hitRect() const override { return localBox(); }

 private:
  engine::Vec2 m_size{100, 100};
  engine::Vec2 m_offset;
};

}  // namespace verbora::ui
