/*
 * Moves a tutorial hand along the cells of a word still to be found, or falls back to an animator
 * clip when there is no path of at least two cells. The two public play methods choose a clip and
 * a hint row and pass them to play(), which sets up the path; update() then moves the hand each
 * frame. The flags for words already found are only read here, so they must be set from outside
 * before a clip is asked for.
 */
#include "wordsearch/TutorialAnimation.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Animator.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/HintScript.h"
#include "wordsearch/MouseDetect.h"

#include <cmath>

namespace verbora {

namespace {
TutorialAnimation* g_instance = nullptr;
}

TutorialAnimation* TutorialAnimation::instance() { return g_instance; }

void TutorialAnimation::awake() {
  // A later instance does not replace the first, and onDestroy() clears the pointer only for the
  // instance that holds it.
  if (!g_instance) g_instance = this;
}

void TutorialAnimation::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

void TutorialAnimation::PlayHandAnimation(int clip) {
  const bool second = clip != 0 || isAnimation1;
  play(second ? kLevel1Second : kLevel1First, second ? 1 : 0);
}

void TutorialAnimation::PLayerAniClip(int clip) {
  const bool second = clip != 0 || isAnimation2;
  play(second ? kLevel2Second : kLevel2First, second ? 1 : 0);
}

std::vector<engine::Vec2> TutorialAnimation::wordPath(int row) {
  GameManager* game = GameManager::Instance();
  if (!game) return {};
  HintScript* taught = game->hintRow(row);
  if (!taught || taught->wordCorrectHint) {
    taught = nullptr;
    for (int i = 0; i < game->hintRowCount() && !taught; ++i) {
      HintScript* open = game->hintRow(i);
      if (open && !open->wordCorrectHint) taught = open;
    }
  }
  std::vector<engine::Vec2> path;
  if (!taught) return path;
  // Follows the word's own order, taking the first cell with each number. A number that no cell
  // carries is left out, which shortens the path.
  for (const std::string& number : taught->wordstoreCompass) {
    for (MouseDetect* cell : game->cells()) {
      if (cell->AllOverNumber == number) {
        path.push_back(cell->node().worldCenter());
        break;
      }
    }
  }
  return path;
}

void TutorialAnimation::play(const char* state, int row) {
  m_playing = state;
  m_row = row;
  m_path = wordPath(row);
  m_time = 0.0;
  if (HandAnimationObj) HandAnimationObj->setActive(true);
  if (m_path.size() >= 2) {
    // The traced path replaces the scene's clip, which knows no cells.
    if (CanvasAni) CanvasAni->setEnabled(false);
    if (HandAnimationObj) HandAnimationObj->setWorldPosition(m_path.front());
    return;
  }
  // A single point cannot be traced, so it is dropped. The animator is enabled again because an
  // earlier traced path may have switched it off.
  m_path.clear();
  if (CanvasAni) {
    CanvasAni->setEnabled(true);
    CanvasAni->play(state);
  }
}

void TutorialAnimation::update() {
  engine::Node* hand = HandAnimationObj.get();
  if (m_path.size() < 2 || !hand || !hand->activeInHierarchy()) return;
  // Read again each frame: the grid may still be laid out, or the word
  // found meanwhile (the first open row takes over).
  std::vector<engine::Vec2> path = wordPath(m_row);
  // A path that has become too short is ignored, and the hand goes on along the last usable one.
  if (path.size() >= 2) m_path = std::move(path);
  m_time += engine().clock().deltaTime();
  const double steps = static_cast<double>(m_path.size() - 1);
  const double cycle = steps * kStepSeconds + kRestSeconds;
  // Time is measured in steps. Three cells give 2 steps and a cycle of 2 * 0.35 + 0.6 = 1.3 s; at
  // 0.525 s t is 1.5, halfway from the second cell to the third, and from 0.7 s the hand rests on
  // the last.
  const double t = std::fmod(m_time, cycle) / kStepSeconds;
  if (t >= steps) {
    hand->setWorldPosition(m_path.back());
    return;
  }
  const auto step = static_cast<std::size_t>(t);
  const double along = t - static_cast<double>(step);
  const engine::Vec2 from = m_path[step];
  const engine::Vec2 to = m_path[step + 1];
  hand->setWorldPosition(from + (to - from) * along);
}

void TutorialAnimation::hideHand() {
  if (HandAnimationObj) HandAnimationObj->setActive(false);
  // An empty path also makes update() return early.
  m_path.clear();
}

}  // namespace verbora
