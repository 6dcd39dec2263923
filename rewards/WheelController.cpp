/*
 * Runs the wheel from request to payout. A request picks a layout and fills the slices, TurnWheel
 * draws the result before anything moves, update plays the turn towards the drawn angle, and award
 * reads the slice back from the resting angle and opens the popup. Claiming or watching an
 * advertisement pays that slice, and m_popupPaid lets one of the two through. Pieces, stop angles
 * and layout entries are matched by index 0 to 7, so child k of the wheel must stay slice k.
 */
#include "rewards/WheelController.h"

#include "core/ActionsContainer.h"
#include "core/AdsPort.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "core/LogManager.h"
#include "core/RewardKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "rewards/PieceObject.h"
#include "rewards/WheelSpin.h"

#include <cmath>
#include <memory>

namespace verbora {

namespace {

WheelController* g_instance = nullptr;

void click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
}

// Unlike rewards::setClaimable, this leaves the button's label and face as they are.
void setInteractable(const engine::ComponentHandle<ui::Button>& handle, bool interactable) {
  if (ui::Button* button = handle.get()) button->setInteractable(interactable);
}

}  // namespace

WheelController* WheelController::ins() { return g_instance; }

void WheelController::awake() {
  if (!g_instance) g_instance = this;
}

void WheelController::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

void WheelController::onEnable() {
  m_events += ActionsContainer::onUpdateCoin.subscribe([this] { refreshCoins(); });
  if (DataController* data = DataController::Instance()) {
    m_events += data->onWheelOfFortuneRequested().subscribe(
        [this](RewardEnum reward) { openFortuneWheel(reward); });
  }
}

void WheelController::onDisable() { m_events.reset(); }

void WheelController::start() {
  if (engine::Node* overlay = spinWheel.get()) overlay->setActive(false);
  if (!AdsPort::isOn()) {
    if (ui::Button* x2 = x2Btn.get()) x2->node().setActive(false);
  }
  refreshCoins();
}

void WheelController::buildWheel() {
  engine::Node* wheel = wheelParent.get();
  // Runs at each opening but builds once: a wheel that has children is left alone. Piece k is
  // turned by 45 * k degrees, so k = 3 is named "Piece 4" and stands at 135.
  if (!wheel || wheel->childCount() > 0 || !pieceTemplate.isValid()) return;
  for (int k = 0; k < 8; ++k) {
    engine::Node& piece = pieceTemplate.instantiate(*wheel);
    piece.setName("Piece " + std::to_string(k + 1));
    piece.setRotation(45.0 * k);
  }
}

void WheelController::openFortuneWheel(RewardEnum reward) {
  LogManager::show("openFortuneWheel: " + std::to_string(static_cast<int>(reward)));
  buildWheel();
  refreshCoins();
  // The first matching layout wins; a reward without one keeps the layout selected before.
  for (std::size_t i = 0; i < wheelCategories.size(); ++i) {
    if (wheelCategories[i].category == reward) {
      m_selected = i;
      break;
    }
  }
  if (engine::Node* wheel = wheelParent.get()) {
    for (std::size_t k = 0; k < wheel->childCount() && k < 8; ++k) {
      if (auto* piece = wheel->child(k).getComponent<PieceObject>()) {
        const rewards::PieceFeatures& features = selectedCategories().pieceFeatures[k];
        piece->show(static_cast<int>(k), features.backgroundColor,
                    std::string(rewardPicture(features.pieceCategory)), features.rewardAmount);
      }
    }
  }
  if (engine::Node* popup = popupPanel.get()) popup->setActive(false);
  if (engine::Node* overlay = spinWheel.get()) overlay->setActive(true);
  showHeader(sliceUnderPointer());
  refreshSpinButton();
  setInteractable(Back_Button, true);
}

bool WheelController::isOpen() const {
  const engine::Node* overlay = spinWheel.get();
  return overlay && overlay->activeSelf();
}

void WheelController::TurnWheel() {
  rewards::RewardCategories& layout = wheelCategories[m_selected];
  if (m_spinning || layout.chancePerSession <= 0) return;
  click();
  if (engine::Node* effect = winEffect.get()) effect->setActive(false);
  setInteractable(spinBtn, false);
  setInteractable(Back_Button, false);
  --layout.chancePerSession;
  io::Random& random = io::Random::instance();
  // The upper bound must be exclusive, as the draw of slices 0 to 7 below requires; so this is
  // true for 1 and 2 out of 0, 1 and 2, and the wheel makes 5 to 7 turns.
  m_smooth = random.range(0, 3) != 0;
  const int turns = random.range(5, 8);
  // The result is settled here and the animation merely leads to it. The controlled draw also
  // receives the previous result, which is then overwritten.
  m_drawn = controlResultReward
                ? rewards::controlledDraw(layout.pieceFeatures, random.range(0, 100), m_drawn)
                : random.range(0, 8);
  m_finalAngle = rewards::finalAngle(m_drawn, turns);
  m_spinTime = 0;
  m_spinning = true;
  // Comes after m_spinning is set, so the button stays off while the text already shows one spin
  // less.
  refreshSpinButton();
  if (AudioManager* audio = AudioManager::Instance()) audio->onPlaySound("Wheel");
}

void WheelController::update() {
  if (!m_spinning) return;
  // Capped so that a long frame cannot pass the end: the last step lands exactly on kSpinSeconds,
  // which the test below relies on.
  m_spinTime = std::min(rewards::kSpinSeconds, m_spinTime + engine().clock().deltaTime());
  const double angle = rewards::spinAngle(m_startAngle, m_finalAngle, m_spinTime, m_smooth);
  if (engine::Node* wheel = wheelParent.get()) wheel->setRotation(angle);
  showHeader(sliceUnderPointer());
  if (m_spinTime < rewards::kSpinSeconds) return;
  m_spinning = false;
  // The resting angle is the start of the next turn and also what award looks up, so it must be
  // stored before award runs.
  m_startAngle = rewards::restingAngle(m_finalAngle);
  if (engine::Node* wheel = wheelParent.get()) wheel->setRotation(m_startAngle);
  award();
}

// Finds the stop angle nearest to the rotation on the circle. For a stop at 0, an angle of 725
// leaves 5 after the full turns are dropped, and 350 counts as 10, not 350. On a tie the lower
// index wins.
int WheelController::sliceUnderPointer() const {
  const engine::Node* wheel = wheelParent.get();
  const double angle = wheel ? wheel->rotation() : m_startAngle;
  int best = 0;
  double bestDistance = 1e9;
  for (int i = 0; i < 8; ++i) {
    double d =
        std::fmod(std::abs(angle - rewards::kSectorsAngles[static_cast<std::size_t>(i)]), 360.0);
    d = std::min(d, 360.0 - d);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void WheelController::award() {
  const int slice = rewards::sliceAtAngle(m_startAngle);
  // No popup opens on this path, so the buttons locked by TurnWheel have to be released here.
  if (slice < 0) {
    LogManager::show("There is no reward for this angle, please check angles");
    refreshSpinButton();
    setInteractable(Back_Button, true);
    return;
  }
  m_rewardIndex = slice;
  const rewards::PieceFeatures& piece =
      selectedCategories().pieceFeatures[static_cast<std::size_t>(slice)];
  LogManager::show("Reward amount: " + std::to_string(piece.rewardAmount));
  if (ui::Image* icon = rewardImagePopup.get())
    icon->setPicture(std::string(rewardPicture(piece.pieceCategory)));
  if (ui::Label* amount = rewardTextPopup.get())
    amount->setText(std::to_string(piece.rewardAmount));
  const bool won = piece.rewardAmount != 0;
  if (ui::Label* text = T_Clam.get()) text->setText(won ? "Claim" : "Back");
  if (ui::Label* text = T_Status.get())
    text->setText(won ? "Congratulations!" : "Better luck next time");
  if (engine::Node* effect = winEffect.get()) effect->setActive(won);
  setInteractable(claimBtn, true);
  if (ui::Button* x2 = x2Btn.get()) {
    // Set at each award, because an empty slice hides the button and a later prize must bring it
    // back.
    x2->node().setActive(won && AdsPort::isOn());
    x2->setInteractable(won);
  }
  // Cleared before the popup shows, so that its buttons accept one press for this prize.
  m_popupPaid = false;
  if (engine::Node* popup = popupPanel.get()) popup->setActive(true);
}

void WheelController::ClaimReward() {
  if (m_popupPaid) return;
  m_popupPaid = true;
  setInteractable(x2Btn, false);
  setInteractable(claimBtn, false);
  const rewards::PieceFeatures& piece =
      selectedCategories().pieceFeatures[static_cast<std::size_t>(m_rewardIndex)];
  // On an empty slice the same button reads "Back": nothing is granted and the popup just closes.
  if (piece.rewardAmount != 0) grant(piece.pieceCategory, piece.rewardAmount, false);
  resetWheels();
}

void WheelController::onX2Btn() {
  if (m_popupPaid) return;
  m_popupPaid = true;
  setInteractable(claimBtn, false);
  setInteractable(x2Btn, false);
  // A copy, where ClaimReward uses a reference: the answer may come after the controller and its
  // layouts are gone.
  const rewards::PieceFeatures piece =
      selectedCategories().pieceFeatures[static_cast<std::size_t>(m_rewardIndex)];
  auto answered = std::make_shared<bool>(false);
  auto self = handleAs<WheelController>();
  AdsPort::showRewarded([self, answered, piece](bool success) {
    if (*answered) return;
    *answered = true;
    const int amount = success ? 2 * piece.rewardAmount : piece.rewardAmount;
    if (WheelController* wheel = self.get()) {
      wheel->resetWheels();
      wheel->grant(piece.pieceCategory, amount, success);
    } else if (DataController* data = DataController::Instance()) {
      // With the controller gone the prize is still added, without sound or toast.
      data->addReward(piece.pieceCategory, amount);
    }
  });
}

void WheelController::grant(RewardEnum kind, int amount, bool toast) {
  DataController* data = DataController::Instance();
  if (!data || amount == 0) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->onPlaySound("Coin");
  data->addReward(kind, amount);
  if (toast) data->onShowToastMessage(std::to_string(amount) + rewards::earnedSuffix(kind));
}

void WheelController::resetWheels() {
  if (engine::Node* popup = popupPanel.get()) popup->setActive(false);
  click();
  setInteractable(Back_Button, true);
  refreshSpinButton();
}

void WheelController::close_spinWheel() {
  // Closing mid-spin would hide a prize already drawn; otherwise Back always
  // closes, paid spin or not.
  if (m_spinning) return;
  click();
  // Back claims a waiting prize rather than losing it. While an advertisement is awaited
  // m_popupPaid is already true, so nothing is claimed here and the callback pays.
  if (engine::Node* popup = popupPanel.get(); popup && popup->activeSelf() && !m_popupPaid)
    ClaimReward();
  if (engine::Node* overlay = spinWheel.get()) overlay->setActive(false);
}

void WheelController::refreshCoins() {
  if (const DataController* data = DataController::Instance()) {
    if (ui::Label* label = wheelCoins.get()) label->setText(std::to_string(data->totalCoin));
  }
}

void WheelController::refreshSpinButton() {
  const int left = selectedCategories().chancePerSession;
  // TurnWheel and award both rely on this to work out the button's state, so m_spinning must be up
  // to date before the call.
  setInteractable(spinBtn, left > 0 && !m_spinning);
  if (ui::Label* text = spinsLeftTxt.get()) {
    text->setText(left > 0 ? std::to_string(left) + (left == 1 ? " spin left" : " spins left")
                           : "No spins left");
  }
}

// Called on each frame of a turn, so the header follows the slice passing the pointer. `slice`
// indexes the layout directly and must be 0 to 7.
void WheelController::showHeader(int slice) {
  const rewards::PieceFeatures& piece =
      selectedCategories().pieceFeatures[static_cast<std::size_t>(slice)];
  if (ui::Image* icon = rewardImageHeader.get())
    icon->setPicture(std::string(rewardPicture(piece.pieceCategory)));
  if (ui::Label* text = rewardTextHeader.get()) text->setText(std::to_string(piece.rewardAmount));
}

}  // namespace verbora
