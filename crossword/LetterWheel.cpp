/*
 * Lays a level's letters out on a circle and turns a drag across them into a word. Setup fills the
 * wheel from an object pool and scrambles it; pointer events then collect letter indices in
 * m_selected, from which both the word and the connecting line are built. Releasing the pointer
 * clears the selection and hands the word to OnWordSelected. The entries of m_selected index
 * m_letterUIs, so the two lists must be reset together.
 */
#include "crossword/LetterWheel.h"

#include "crossword/UIAnimation.h"
#include "crossword/UILine.h"
#include "engine/core/Node.h"
#include "engine/core/PointerRouter.h"
#include "engine/io/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace verbora::Tessarel {

std::vector<engine::Vec2> LetterWheel::letterPositions(int n, double radius) {
  std::vector<engine::Vec2> positions;
  for (int i = 0; i < n; ++i) {
    // Starts at the top and divides the full turn evenly. With n = 4 and radius 100 the points are
    // (0, 100), (-100, 0), (0, -100) and (100, 0), up to rounding.
    double theta = 2.0 * std::numbers::pi * i / n;
    positions.push_back({-radius * std::sin(theta), radius * std::cos(theta)});
  }
  return positions;
}

// The child names "Indicator" and "Text" must match those letterOf looks for. The corner radius of
// 70 is half the side of 140, which makes the indicator a circle.
engine::Node& LetterWheel::createDefaultLetter(engine::Node& parent) {
  engine::Node& view = parent.createChild("LetterUI");
  view.setSize({140, 140});
  engine::Node& indicator = view.createChild("Indicator");
  indicator.stretchToParent();
  auto& disc = indicator.addComponent<ui::Image>();
  disc.setShape({.cornerRadius = 70});
  engine::Node& text = view.createChild("Text");
  text.stretchToParent();
  auto& label = text.addComponent<ui::Label>();
  label.setFontSize(90);
  label.setBold(true);
  return view;
}

// A view from a custom template may lack either child; its handle then stays empty, and users of
// the handles test them first.
LetterUI LetterWheel::letterOf(engine::Node& view) {
  LetterUI letter;
  letter.view = view.handle();
  if (engine::Node* text = view.findDirectChild("Text")) {
    if (auto* label = text->getComponent<ui::Label>())
      letter.letterText = label->handleAs<ui::Label>();
  }
  if (engine::Node* indicator = view.findDirectChild("Indicator")) {
    if (auto* image = indicator->getComponent<ui::Image>())
      letter.selectedIndicator = image->handleAs<ui::Image>();
  }
  return letter;
}

void LetterWheel::Initialize() {
  if (m_initialized) return;
  m_initialized = true;
  engine::Node& poolContainer = node().createChild("pool_container");
  // Keeps the views made for the pool hidden while they wait under this container.
  poolContainer.setActive(false);
  ObjectPool::Factory factory = letterUITemplate;
  if (!factory)
    factory = [](engine::Node& parent) -> engine::Node& { return createDefaultLetter(parent); };
  letterUIPool = ObjectPool(std::move(factory), kInitialPoolSize, poolContainer);
}

// Can be called again for each new level: the old views go back to the pool and the selection is
// dropped before new letters are taken.
void LetterWheel::Setup(ActiveLevel& level) {
  Initialize();
  letterUIPool.ReturnAllObjectsToPool();
  m_letterUIs.clear();
  m_selected.clear();
  m_state = State::Idle;
  const ui::Color packColour = level.packInfo ? level.packInfo->color : ui::Color::white();
  if (UILine* line = uiLine.get()) {
    line->setColor(packColour);
    line->SetPoints({});
  }
  const std::string letters = level.levelData ? level.levelData->Letters() : std::string();
  const ScaleInfo* pick = nullptr;
  for (const ScaleInfo& info : scaleInfos) {
    // Takes the first entry for this exact letter count; without one the last entry serves, and
    // with no entries the node keeps its size and the scale is 1.
    if (info.letterCount == static_cast<int>(letters.size())) pick = &info;
    if (pick) break;
  }
  if (!pick && !scaleInfos.empty()) pick = &scaleInfos.back();
  if (pick) node().setSize({pick->rectTransformSize, pick->rectTransformSize});
  const double scale = pick ? pick->letterScale : 1.0;
  for (char c : letters) {
    engine::Node& view = letterUIPool.GetObject(node());
    // A pooled view may still be moving from an earlier scramble, which would pull it away from
    // its new place.
    UIAnimation::stopAll(view);
    view.setLocalScale(scale);
    LetterUI letter = letterOf(view);
    if (ui::Label* text = letter.letterText.get()) {
      text->setText(std::string(1, c));
      text->setColor(normalTextColor);
    }
    if (ui::Image* indicator = letter.selectedIndicator.get()) {
      indicator->setColor(packColour);
      indicator->node().setActive(false);
    }
    m_letterUIs.push_back(letter);
  }
  // Scramble refuses to run while this flag is set, so a scramble cut short by Setup would leave
  // the new letters unplaced.
  m_animatingLetters = false;
  Scramble(false);
}

std::vector<engine::Vec2> LetterWheel::GetLetterPositions(int n) const {
  engine::Vec2 size = node().size();
  // Half the shorter side keeps the circle of letter centres within the node in both directions.
  return letterPositions(n, std::min(size.x, size.y) / 2.0);
}

void LetterWheel::Scramble() {
  if (playClick) playClick();
  Scramble(true);
}

void LetterWheel::Scramble(bool animate) {
  // Moving letters during a selection would shift them under the pointer and distort the line.
  if (m_state != State::Idle || m_animatingLetters) return;
  const int n = static_cast<int>(m_letterUIs.size());
  std::vector<engine::Vec2> positions = GetLetterPositions(n);
  io::Random& random = io::Random::instance();
  if (n > 1) {
    // Shuffles by 10 random swaps per letter, so five letters get 50.
    for (int i = 0; i < n * 10; ++i) {
      int a = random.range(0, n);
      int b = random.range(0, n);
      std::swap(positions[static_cast<std::size_t>(a)], positions[static_cast<std::size_t>(b)]);
    }
    engine::Node* first = m_letterUIs[0].view.get();
    // If the first letter would land within one unit of where it already is, it trades places with
    // another. At least that letter then visibly moves.
    if (first && (positions[0] - first->anchoredPosition()).length() < 1.0) {
      std::swap(positions[0], positions[static_cast<std::size_t>(random.range(1, n))]);
    }
  }
  for (int i = 0; i < n; ++i) {
    engine::Node* view = m_letterUIs[static_cast<std::size_t>(i)].view.get();
    if (!view) continue;
    engine::Vec2 goal = positions[static_cast<std::size_t>(i)];
    if (!animate) {
      view->setAnchoredPosition(goal);
      continue;
    }
    auto& moveX = UIAnimation::PositionX(*view, goal.x, kScrambleSeconds);
    moveX.style = UIAnimation::Style::EaseOut;
    moveX.Play();
    auto& moveY = UIAnimation::PositionY(*view, goal.y, kScrambleSeconds);
    moveY.style = UIAnimation::Style::EaseOut;
    moveY.Play();
  }
  if (animate && n > 0) {
    // Blocks selection and further scrambles until scrambleSequence has waited as long as the
    // moves take.
    m_animatingLetters = true;
    startTask(scrambleSequence());
  }
}

engine::Task LetterWheel::scrambleSequence() {
  co_await wait(kScrambleSeconds);
  m_animatingLetters = false;
}

std::string LetterWheel::GetSelectedWord() const {
  std::string word;
  // Letters come in the order they were touched, not in their order on the wheel.
  for (std::size_t index : m_selected) {
    if (ui::Label* text = m_letterUIs[index].letterText.get()) word += text->text();
  }
  return word;
}

void LetterWheel::onPointerDown(const engine::PointerEventData& event) {
  m_state = State::Selecting;
  pointerAt(event.position);
}

void LetterWheel::onDrag(const engine::PointerEventData& event) {
  if (m_state == State::Selecting) pointerAt(event.position);
}

// Converts the point to the wheel's own space, in which the letters' anchored positions are
// compared. While letters are moving, the pointer is ignored.
void LetterWheel::pointerAt(engine::Vec2 canvasPoint) {
  if (m_animatingLetters) return;
  engine::Vec2 p;
  if (!engine::screenToLocal(node(), canvasPoint, p)) return;
  UpdateSelectedLetters(p);
  if (lineFollowsFinger) updateLine(p, true);
}

void LetterWheel::UpdateSelectedLetters(engine::Vec2 p) {
  for (std::size_t i = 0; i < m_letterUIs.size(); ++i) {
    // A selected letter is never added twice in one drag, and dragging back over it does not
    // remove it.
    if (std::find(m_selected.begin(), m_selected.end(), i) != m_selected.end()) continue;
    engine::Node* view = m_letterUIs[i].view.get();
    if (!view || (view->anchoredPosition() - p).length() > selectThreshold) continue;
    m_selected.push_back(i);
    if (ui::Label* text = m_letterUIs[i].letterText.get()) text->setColor(selectedTextColor);
    if (ui::Image* indicator = m_letterUIs[i].selectedIndicator.get())
      indicator->node().setActive(true);
    // Redraws through the letters alone, so the line is right even when lineFollowsFinger is off;
    // pointerAt adds the finger's end afterwards.
    updateLine(p, false);
    if (OnSelectedLettersUpdated) OnSelectedLettersUpdated(GetSelectedWord());
  }
}

void LetterWheel::updateLine(engine::Vec2 p, bool toFinger) {
  UILine* line = uiLine.get();
  if (!line) return;
  std::vector<engine::Vec2> points;
  for (std::size_t index : m_selected) {
    if (engine::Node* view = m_letterUIs[index].view.get())
      points.push_back(view->anchoredPosition());
  }
  // Close to the last letter the extra point is left out, so no short stub is drawn inside it.
  if (toFinger && !points.empty() && (points.back() - p).length() > selectThreshold)
    points.push_back(p);
  line->SetPoints(points);
}

void LetterWheel::onPointerUp(const engine::PointerEventData&) {
  m_state = State::Idle;
  // The word has to be read first, because clearSelection empties the indices it is built from.
  const std::string word = GetSelectedWord();
  // The selection is cleared before the word is judged, so a verdict that
  // starts a new level (or scrambles) finds the wheel idle and empty.
  clearSelection();
  if (!word.empty() && OnWordSelected) OnWordSelected(word);
}

void LetterWheel::clearSelection() {
  for (std::size_t index : m_selected) {
    if (index >= m_letterUIs.size()) continue;
    if (ui::Label* text = m_letterUIs[index].letterText.get()) text->setColor(normalTextColor);
    if (ui::Image* indicator = m_letterUIs[index].selectedIndicator.get())
      indicator->node().setActive(false);
  }
  m_selected.clear();
  if (UILine* line = uiLine.get()) line->SetPoints({});
}

}  // namespace verbora::Tessarel
