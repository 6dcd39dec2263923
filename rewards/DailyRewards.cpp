#include "rewards/DailyRewards.h"
#include "rewards/RewardButton.h"

#include "core/ActionsContainer.h"
#include "core/AdsPort.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "engine/core/Node.h"
#include "engine/io/Clock.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SceneKit.h"
#include "rewards/ClaimClock.h"

#include <memory>

namespace verbora {

namespace {

void click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
}

void coinSound() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onPlaySound("Coin");
}

}  // namespace

DailyRewards::DailyRewards(io::Prefs& prefs) : m_prefs(prefs) {}

void DailyRewards::onEnable() {
  m_events += ActionsContainer::onUpdateCoin.subscribe([this] { refreshCoins(); });
}

void DailyRewards::onDisable() { m_events.reset(); }

void DailyRewards::start() {
  ui::setShown(correctSign, false);
  if (!AdsPort::isOn()) {
    if (ui::Button* x2 = x2Btn.get()) x2->node().setActive(false);
    // Alone, the plain claim takes the middle.
    if (ui::Button* single = rewardBtn.get())
      single->node().setAnchoredPosition({0, single->node().anchoredPosition().y});
  }
  m_remaining = rewards::secondsUntilReady(m_prefs, io::Clock::instance().now());
  setButtons(false);
  showCountdown();
  refreshCoins();
  invoke("tick", 1.0, &DailyRewards::tick);
}

void DailyRewards::tick() {
  if (m_remaining <= 0) {
    // Only the two ends of the countdown are stored (a durable write each
    // second would cost a disk flush a second); "00:00:00" means ready.
    if (m_prefs.getString(rewards::kDailyReward, "") != "00:00:00")
      m_prefs.setString(rewards::kDailyReward, "00:00:00");
    ui::setShown(correctSign, true);
    setButtons(true);
    if (ui::Label* timer = timerTxt.get()) timer->setText("");
    return;
  }
  --m_remaining;
  showCountdown();
  invoke("tick", 1.0, &DailyRewards::tick);
}

void DailyRewards::showCountdown() {
  if (ui::Label* timer = timerTxt.get()) timer->setText(rewards::countdownText(m_remaining));
}

void DailyRewards::setButtons(bool interactable) {
  rewards::setClaimable(rewardBtn, interactable);
  rewards::setClaimable(x2Btn, interactable);
}

void DailyRewards::onClaimBtn() {
  if (!isReady() || !rewardBtn || !rewardBtn->interactable()) return;
  click();
  m_claiming = true;
  setButtons(false);
  pay(kClaimCoins);
}

void DailyRewards::onX2Btn() {
  if (!isReady() || !x2Btn || !x2Btn->interactable()) return;
  click();
  m_claiming = true;
  setButtons(false);
  // The answer may come more than once or never reach a living panel: the
  // shared flag pays one answer only.
  auto answered = std::make_shared<bool>(false);
  auto self = handleAs<DailyRewards>();
  AdsPort::showRewarded([self, answered](bool success) {
    if (*answered) return;
    *answered = true;
    DailyRewards* panel = self.get();
    if (!panel) {
      // The panel is gone: the player still gets the reward.
      if (DataController* data = DataController::Instance())
        data->UpdateCoin(success ? kDoubleCoins : kClaimCoins, true);
      return;
    }
    panel->pay(success ? kDoubleCoins : kClaimCoins);
    if (success) {
      if (DataController* data = DataController::Instance())
        data->onShowToastMessage("50 coins earned");
    }
  });
}

void DailyRewards::pay(int amount) {
  // Recorded with the payment, so a restart in the next two seconds can
  // neither lose the claim nor offer it again.
  rewards::storeClaim(m_prefs, io::Clock::instance().now());
  ui::setShown(coinCollectEffect, true);
  coinSound();
  if (DataController* data = DataController::Instance()) data->UpdateCoin(amount, true);
  invoke("resetAfterClaim", kCloseSeconds, &DailyRewards::resetAfterClaim);
}

void DailyRewards::resetAfterClaim() {
  m_claiming = false;
  ui::setShown(correctSign, false);
  ui::setShown(coinCollectEffect, false);
  m_remaining = rewards::kRewardIntervalSeconds;
  showCountdown();
  ui::setShown(panelUIObj, false);
  invoke("tick", 1.0, &DailyRewards::tick);
}

void DailyRewards::refreshCoins() {
  if (const DataController* data = DataController::Instance()) {
    if (ui::Label* label = coins.get()) label->setText(std::to_string(data->totalCoin));
  }
}

}  // namespace verbora
