#pragma once
// CarouselDots: a row of page dots under the clue carousel, one per hint
// row, with a marker on the row in view. It is what tells a player that the
// clue panel holds more than the clue shown and can be swiped. The dots
// follow the carousel's panel count (rows are built after the board), and
// the marker follows the panel the carousel shows or is turning to.
//
// The node it sits on is the row of dots (dots are laid out centred on it).
// Scene-set: the carousel and the two looks. Owned by its node; main thread
// only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "wordsearch/BoardLook.h"

namespace verbora::ui {
class ScrollSnap;
}

namespace verbora {

class CarouselDots : public engine::Component {
 public:
  static constexpr const char* kDotName = "Dot";
  static constexpr const char* kMarkerName = "CurrentDot";

  engine::ComponentHandle<ui::ScrollSnap> carousel;
  CarouselDotsLook look;

  // Number of dots shown (0 with fewer than two rows: nothing to swipe to).
  int dotCount() const { return m_count; }
  // The dot the marker sits on; -1 when no dots are shown.
  int markedDot() const { return m_count > 0 ? m_marked : -1; }

 protected:
  void lateUpdate() override;

 private:
  void rebuild(int count);
  double dotX(int index) const;

  int m_panels = 0;  // the carousel's panel count the dots were built for
  int m_count = 0;
  int m_marked = -1;
  engine::NodeHandle m_marker;
};

}  // namespace verbora
