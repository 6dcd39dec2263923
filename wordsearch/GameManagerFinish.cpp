// The end of a level: the grid's finish animation and the hand-over to the
// game screen, and the level's opening hints.

#include "core/AudioManager.h"
#include "core/DataController.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/NodeTweens.h"
#include "engine/ui/Animator.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetTweens.h"
#include "services/Vibration.h"
#include "wordsearch/GameActivityPort.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/HintScript.h"
#include "wordsearch/MouseDetect.h"

#include <algorithm>

namespace verbora {

using engine::Node;

namespace {
constexpr double kCellWhiteSeconds = 1.0;
// Longer than the particles' 1 s delay plus 3 s growth, so the words are still shaking when
// ShowLevelFinishObj runs about 4 s in.
constexpr double kGroupShakeSeconds = 5.0;
constexpr double kParticleScale = 4.0;
constexpr double kParticleScaleSeconds = 3.0;
constexpr double kParticleDelay = 1.0;
constexpr double kCoinsCheckDelay = 1.0;
}  // namespace

// Lifts each word's cells out of the grid into a group of their own, turns them white and shakes
// the group, then hands over to FinishParticalEffect. The layout is switched off first so that it
// can't rearrange the cells left behind as others leave.
void GameManager::onFinishAnimation() {
  if (ui::GridLayout* grid = gridLayoutGroup.get()) grid->setEnabled(false);
  if (AudioManager* audio = AudioManager::Instance()) audio->onPlaySound("Complete");
  Node& canvas = GameCanvas ? *GameCanvas.get() : engine().canvas();
  // Taken once, before any cell changes parent, so the loops below keep walking the same list
  // while the grid empties.
  std::vector<MouseDetect*> all = cells();
  int wordNumber = 0;
  for (int i = 0; i < hintRowCount(); ++i) {
    HintScript* row = hintRow(i);
    // A copy row repeats a word that already has its group. Skipping it before the count keeps the
    // names consecutive: Word_1, Word_2 and so on.
    if (!row || row->cloneHint) continue;
    ++wordNumber;
    Node& group = canvas.createChild("Word_" + std::to_string(wordNumber));
    group.setAnchors({0, 0});
    group.setPivot({0, 0});
    group.setAnchoredPosition({0, 0});
    group.setRotation(0);
    for (const std::string& number : row->wordstoreCompass) {
      for (MouseDetect* cell : all) {
        if (ui::Image* v = cell->BgImgVertical.get()) {
          v->setPicture(cell->levelFinishCellImage);
          engine::tween::color(*v, ui::Color::white(), kCellWhiteSeconds)
              .setEase(engine::Ease::Linear);
        }
        if (ui::Image* h = cell->BgImgHorizontal.get()) {
          h->setPicture(cell->levelFinishCellImage);
          engine::tween::color(*h, ui::Color::white(), kCellWhiteSeconds)
              .setEase(engine::Ease::Linear);
        }
        if (ui::Label* letter = cell->Spelling.get()) {
          engine::tween::color(*letter, ui::Color::white(), kCellWhiteSeconds)
              .setEase(engine::Ease::Linear);
        }
        if (cell->AllOverNumber == number) {
          // KeepWorld leaves the cell where it stands on screen. A cell shared by two words is
          // moved twice and ends up in the group of the later row.
          cell->node().setParent(group, engine::KeepWorld::Yes);
          break;
        }
      }
    }
    engine::ShakeSettings shake;
    shake.strength = 1;
    shake.vibrato = 7;
    shake.randomness = 5;
    shake.fadeOut = true;
    engine::tween::shakeRotation(group, kGroupShakeSeconds, shake);
  }
  invoke("FinishParticalEffect", kParticleDelay, &GameManager::FinishParticalEffect);
}

void GameManager::FinishParticalEffect() {
  Node* particles = FinishParticles.get();
  // Without particles the result follows at once, since there is no tween whose end could trigger
  // it.
  if (!particles) {
    ShowLevelFinishObj();
    return;
  }
  particles->setActive(true);
  engine::tween::scale(*particles, kParticleScale, kParticleScaleSeconds)
      .setEase(engine::Ease::OutFlash)
      .onComplete([this] { ShowLevelFinishObj(); });
}

void GameManager::ShowLevelFinishObj() {
  // Both the finish animation and the delayed call from SkipLevelObj end here; the flag lets only
  // the first one play the clip and open the result.
  if (m_finishShown) return;
  m_finishShown = true;
  playClip(kClipLevelFinished);
  if (GameActivityPort* port = GameActivityPort::instance()) port->showLevelComplete();
}

void GameManager::PlayHintAnimation() {
  DataController* data = DataController::Instance();
  if (!data) return;
  if (data->gamemode == GameMode::Tournament) {
    if (GameActivityPort* port = GameActivityPort::instance()) {
      // completeWord also counts words restored by PlayGame, so a reopened level doesn't start its
      // hint from zero.
      if (data->currentPlayLevel == 1) port->PlayHandAnimation(completeWord);
      if (data->currentPlayLevel == 2) port->PLayerAniClip(completeWord);
    }
  }
  // Outside the tournament test on purpose of the flow: the low balance prompt can open in any
  // mode.
  if (data->totalCoin < kLowCoinBalance) {
    invoke("NotEnoughCoinsAni", kCoinsCheckDelay, &GameManager::NotEnoughCoinsAni);
  }
}

}  // namespace verbora
