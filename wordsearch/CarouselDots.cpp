/*
 * Keeps the dot row in step with the carousel by polling it in lateUpdate. A changed panel count
 * rebuilds the whole row, and after that the marker moves when the current panel differs from the
 * marked one.
 */
#include "wordsearch/CarouselDots.h"

#include "engine/core/Node.h"
#include "engine/ui/ScrollSnap.h"

namespace verbora {

using engine::Node;

// Spreads the dots evenly around zero: with three dots and a pitch of 20 they fall at -20, 0 and
// 20.
double CarouselDots::dotX(int index) const { return (index - (m_count - 1) / 2.0) * look.pitch; }

void CarouselDots::rebuild(int count) {
  Node& row = node();
  row.destroyChildren();
  m_marker.reset();
  // One row has nothing to swipe to: no dots rather than a lone one.
  m_count = count >= 2 ? count : 0;
  // The new marker starts at the centre, so forgetting the old mark makes lateUpdate place it.
  m_marked = -1;
  for (int i = 0; i < m_count; ++i) {
    ui::addPanel(ui::place(row, kDotName, {0.5, 0.5}, {dotX(i), 0}, {look.dotSize, look.dotSize}),
                 look.dot);
  }
  if (m_count > 0) {
    Node& marker =
        ui::place(row, kMarkerName, {0.5, 0.5}, {}, {look.currentSize, look.currentSize});
    ui::addPanel(marker, look.current);
    m_marker = marker.handle();
  }
}

void CarouselDots::lateUpdate() {
  ui::ScrollSnap* snap = carousel.get();
  const int count = snap ? snap->panelCount() : 0;
  if (count != m_panels) {
    m_panels = count;
    rebuild(count);
  }
  if (m_count == 0 || !snap) return;
  const int current = snap->currentPanel();
  if (current == m_marked || current < 0) return;
  m_marked = current < m_count ? current : m_count - 1;
  if (Node* marker = m_marker.get()) marker->setAnchoredPosition({dotX(m_marked), 0});
}

}  // namespace verbora
