#include "wordsearch/TutorialAnimation.h"

#include "engine/core/Node.h"
#include "engine/ui/Animator.h"

namespace verbora {

namespace {
TutorialAnimation* g_instance = nullptr;
}

TutorialAnimation* TutorialAnimation::instance() { return g_instance; }

void TutorialAnimation::awake() {
  if (!g_instance) g_instance = this;
}

void TutorialAnimation::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

void TutorialAnimation::PlayHandAnimation(int clip) {
  play(clip != 0 || isAnimation1 ? kLevel1Second : kLevel1First);
}

void TutorialAnimation::PLayerAniClip(int clip) { play(clip != 0 || isAnimation2 ? kLevel2Second : kLevel2First); }

void TutorialAnimation::play(const char* state) {
  m_playing = state;
  if (HandAnimationObj) HandAnimationObj->setActive(true);
  if (CanvasAni) CanvasAni->play(state);
}

void TutorialAnimation::hideHand() {
  if (HandAnimationObj) HandAnimationObj->setActive(false);
}

}  // namespace verbora
