/*
 * Moves a content node sideways so that one of its active children is centred in the viewport.
 * Swipes, next() and previous() all end in select(), which records the panel, works out the
 * content x and either jumps there or hands the motion to update(). Panels are counted afresh on
 * each use, and update() brings the current index back into range when children come or go.
 * Dragging and animating exclude each other: starting a drag cancels the animation, and releasing
 * it starts a new one.
 */
#include "engine/ui/ScrollSnap.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace verbora::ui {

namespace {
// Index counts active children alone, matching panelCount(): with A active, B inactive and C
// active, index 1 is C. Returns null when the index is out of range.
engine::Node* panelAt(engine::Node& content, int index) {
  int seen = 0;
  for (std::size_t i = 0; i < content.childCount(); ++i) {
    engine::Node& child = content.child(i);
    if (!child.activeSelf()) continue;
    if (seen++ == index) return &child;
  }
  return nullptr;
}
}  // namespace

ScrollSnap::ScrollSnap() { setFrameCalls(FrameCalls::UpdateOnly); }

void ScrollSnap::setContent(engine::Node& content) {
  m_content = content.handle();
  node().setClipsChildren(true);
}

// Counts on every call, because children may be added, removed or toggled at any time without
// notice to this component.
int ScrollSnap::panelCount() const {
  engine::Node* content = m_content.get();
  if (!content) return 0;
  int n = 0;
  for (std::size_t i = 0; i < content->childCount(); ++i)
    n += content->child(i).activeSelf() ? 1 : 0;
  return n;
}

double ScrollSnap::contentXFor(int index) const {
  engine::Node* content = m_content.get();
  if (!content) return 0;
  // Panels placed by a layout group must be in place before measuring.
  engine().resolveLayout();
  engine::Node* panel = panelAt(*content, index);
  // Returning the present x makes a missing panel mean no movement.
  if (!panel) return content->anchoredPosition().x;
  double panelX = node().worldToLocal(panel->worldCenter()).x;
  double viewX = node().rect().center().x;
  // Shifts the content by the gap between the two centres. With the content at -100, the panel
  // centre at 250 and the view centre at 0, the result is -350.
  return content->anchoredPosition().x + (viewX - panelX);
}

int ScrollSnap::nearestPanel() const {
  engine::Node* content = m_content.get();
  int count = panelCount();
  if (!content || count == 0) return -1;
  double x = content->anchoredPosition().x;
  int best = 0;
  double bestDistance = std::fabs(contentXFor(0) - x);
  for (int i = 1; i < count; ++i) {
    double d = std::fabs(contentXFor(i) - x);
    // The strict comparison gives a tie to the lower index.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void ScrollSnap::select(int index, bool animate) {
  engine::Node* content = m_content.get();
  int count = panelCount();
  if (!content || count == 0) return;
  index = std::clamp(index, 0, count - 1);
  // Noted before m_current is overwritten. Selecting the current panel again still recentres the
  // content and raises onSettle, but not onPanelSelected.
  bool changed = index != m_current;
  m_current = index;
  double target = contentXFor(index);
  if (animate && m_snapDuration > 0) {
    m_animFrom = content->anchoredPosition().x;
    m_animTo = target;
    m_animTime = 0;
    m_animating = true;
    // Raised as the motion begins; onSettle follows from update() once it ends.
    if (changed) m_onPanelSelected.raise(index);
  } else {
    m_animating = false;
    content->setAnchoredPosition({target, content->anchoredPosition().y});
    if (changed) m_onPanelSelected.raise(index);
    m_onSettle.raise(index);
  }
}

void ScrollSnap::goToPanel(int index) { select(index, true); }

void ScrollSnap::jumpToPanel(int index) { select(index, false); }

void ScrollSnap::next() {
  int count = panelCount();
  if (count == 0) return;
  int target = m_current + 1;
  // Without wrapping, the target stays on the last panel, so a swipe past the end glides back to
  // it.
  if (target >= count) target = m_wrap ? 0 : count - 1;
  goToPanel(target);
}

void ScrollSnap::previous() {
  int count = panelCount();
  if (count == 0) return;
  int target = m_current - 1;
  if (target < 0) target = m_wrap ? count - 1 : 0;
  goToPanel(target);
}

void ScrollSnap::start() {
  // The first panel is shown from the start without raising events: nothing
  // was selected by the player.
  if (m_current < 0 && panelCount() > 0) {
    m_current = 0;
    if (engine::Node* content = m_content.get()) {
      content->setAnchoredPosition({contentXFor(0), content->anchoredPosition().y});
    }
  }
}

void ScrollSnap::update() {
  engine::Node* content = m_content.get();
  if (!content) return;
  int count = panelCount();
  if (count == 0) {
    m_current = -1;
    m_animating = false;
    return;
  }
  // Repairs the index without raising events: with 3 panels, -1 becomes 0 and 5 becomes 2. During
  // a drag the content is left alone, as the pointer decides its position.
  if (m_current < 0 || m_current >= count) {
    // Panels appeared (or shrank) since the last frame.
    m_current = std::clamp(m_current, 0, count - 1);
    if (!m_dragging) {
      content->setAnchoredPosition({contentXFor(m_current), content->anchoredPosition().y});
    }
  }
  if (!m_animating) return;
  // Unscaled time keeps the carousel moving while the game clock is slowed or paused.
  m_animTime += engine().clock().unscaledDeltaTime();
  // The duration may be set to 0 in mid-animation; going straight to 1 avoids the division.
  double t = m_snapDuration > 0 ? std::min(1.0, m_animTime / m_snapDuration) : 1.0;
  double x = m_animFrom + (m_animTo - m_animFrom) * engine::evaluateEase(engine::Ease::OutCubic, t);
  content->setAnchoredPosition({x, content->anchoredPosition().y});
  if (t >= 1.0) {
    // Cleared before the event, so a handler that starts another move does not have its animation
    // switched off on return.
    m_animating = false;
    m_onSettle.raise(m_current);
  }
}

void ScrollSnap::onDisable() {
  m_dragging = false;
  if (m_animating) {
    // Finish where it was going, so a disabled carousel rests on a panel.
    m_animating = false;
    // Jumps to the target without raising onSettle.
    if (engine::Node* content = m_content.get())
      content->setAnchoredPosition({m_animTo, content->anchoredPosition().y});
  }
}

void ScrollSnap::onBeginDrag(const engine::PointerEventData& event) {
  engine::Node* content = m_content.get();
  if (!content) return;
  m_dragging = true;
  m_animating = false;
  // Takes off the distance already covered since the press, so the content does not jump when the
  // drag is recognised. With content at 0, press at 100 and begin at 110, the start is -10; an
  // event at 115 then gives -10 + 15 = 5.
  m_dragStartX = content->anchoredPosition().x - (event.position.x - event.pressPosition.x);
}

void ScrollSnap::onDrag(const engine::PointerEventData& event) {
  engine::Node* content = m_content.get();
  if (!content || !m_dragging) return;
  double dx = event.position.x - event.pressPosition.x;
  content->setAnchoredPosition({m_dragStartX + dx, content->anchoredPosition().y});
}

void ScrollSnap::onEndDrag(const engine::PointerEventData& event) {
  if (!m_dragging) return;
  m_dragging = false;
  double dx = event.position.x - event.pressPosition.x;
  int count = panelCount();
  if (count == 0) return;
  // Dragging left brings in the panel on the right. At a threshold of 80, -80 calls next(), while
  // -79 settles on the nearest panel.
  if (dx <= -m_swipeThreshold) {
    next();
  } else if (dx >= m_swipeThreshold) {
    previous();
  } else {
    int nearest = nearestPanel();
    select(nearest < 0 ? 0 : nearest, true);
  }
}

}  // namespace verbora::ui
