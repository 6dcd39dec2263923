/*
 * Builds a box around the centre of the node's rect and compares such boxes between nodes by their
 * canvas bounds.
 */
#include "engine/ui/HitBox.h"

#include "engine/core/Node.h"

namespace verbora::ui {

HitBox::HitBox() { setFrameCalls(FrameCalls::None); }

engine::Rect HitBox::localBox() const {
  engine::Vec2 c = node().rect().center() + m_offset;
  return {c.x - m_size.x / 2, c.y - m_size.y / 2, m_size.x, m_size.y};
}

engine::Rect HitBox::worldBox() const {
  engine::Rect r = localBox();
  const engine::Affine& w = node().worldMatrix();
  // All four corners are transformed because rotation enlarges the bounds: a 100 by 100 box turned
  // by 45 degrees spans about 141.
  engine::Quad q{{w.apply(r.min()), w.apply({r.x + r.width, r.y}), w.apply(r.max()),
                  w.apply({r.x, r.y + r.height})}};
  return q.bounds();
}

bool HitBox::overlaps(const HitBox& other) const { return worldBox().overlaps(other.worldBox()); }

}  // namespace verbora::ui
