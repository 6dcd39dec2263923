/*
 * Keeps the stored coin count, the jar's widgets and the payout in step. Opening the panel reads
 * the count from the preferences and passes it through addBonusCoin, which clamps, draws and
 * writes it back. Both ways of breaking a full jar go through commonReset, which empties and saves
 * it before DataController is paid. While an advertisement is out, m_breaking turns further break
 * presses away.
 */
#include "rewards/PiggyBankManager.h"
#include "rewards/RewardButton.h"

#include "core/ActionsContainer.h"
#include "core/AdsPort.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "core/SettingsKeys.h"
#include "engine/core/Node.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <memory>

namespace verbora {

namespace {

PiggyBankManager* g_instance = nullptr;

void click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
}

}  // namespace

PiggyBankManager::PiggyBankManager(io::Prefs& prefs) : m_prefs(prefs) {}

PiggyBankManager* PiggyBankManager::Instance() { return g_instance; }

void PiggyBankManager::awake() {
  if (!g_instance) g_instance = this;
}

void PiggyBankManager::onDestroy() {
  // Just the registered instance clears the pointer, so destroying a second one leaves the first
  // reachable.
  if (g_instance == this) g_instance = nullptr;
}

void PiggyBankManager::onEnable() {
  m_events += ActionsContainer::onUpdateCoin.subscribe([this] { refreshHeader(); });
  // Each opening shows the jar as stored: content loads add to it meanwhile.
  currentCoin = m_prefs.getInt(SettingsKeys::kPiggyCoin, 0);
  refreshHeader();
  addBonusCoin(currentCoin);
}

void PiggyBankManager::onDisable() { m_events.reset(); }

void PiggyBankManager::start() {
  if (!AdsPort::isOn()) {
    if (ui::Button* x2 = x2Btn.get()) x2->node().setActive(false);
    // Alone, the plain claim takes the middle.
    if (ui::Button* single = redeemBtn.get())
      single->node().setAnchoredPosition({0, single->node().anchoredPosition().y});
  }
}

// Sets the count rather than adding to it: with a capacity of 500, 620 is held at 500, -5 becomes
// 0 and 125 fills a quarter of the bar.
void PiggyBankManager::addBonusCoin(int current) {
  currentCoin = std::max(0, current);
  if (currentCoin >= totalCoinRequired) currentCoin = totalCoinRequired;
  if (engine::Node* sign = rightSign.get()) sign->setActive(isFull());
  if (ui::Image* bar = progressBar.get())
    bar->setFillAmount(static_cast<double>(currentCoin) / totalCoinRequired);
  if (ui::Label* text = coinTxt.get()) {
    text->setText(std::to_string(currentCoin) + "/" + std::to_string(totalCoinRequired));
  }
  m_prefs.setInt(SettingsKeys::kPiggyCoin, currentCoin);
  // Reopening the panel during an advertisement also comes through here; m_breaking then keeps the
  // buttons of a full jar off.
  setBreakButtons(isFull() && !m_breaking);
}

void PiggyBankManager::setBreakButtons(bool interactable) {
  rewards::setClaimable(redeemBtn, interactable);
  rewards::setClaimable(x2Btn, interactable);
  // The panel can be closed only while the jar is not full.
  if (ui::Button* close = cancelBtn.get()) close->setInteractable(!isFull());
}

void PiggyBankManager::onRedeemBtn() {
  if (!isFull() || m_breaking) return;
  click();
  const int payout = totalCoinRequired;
  commonReset();
  if (DataController* data = DataController::Instance()) data->UpdateCoin(payout, true);
}

void PiggyBankManager::on2XBtn() {
  if (!isFull() || m_breaking) return;
  m_breaking = true;
  setBreakButtons(false);
  click();
  // The callback can run after the panel is gone, so it holds a handle and a copy of the amount.
  // The shared flag lets the first answer through and drops a repeated one, which would pay again.
  auto answered = std::make_shared<bool>(false);
  auto self = handleAs<PiggyBankManager>();
  const int single = totalCoinRequired;
  AdsPort::showRewarded([self, answered, single](bool success) {
    if (*answered) return;
    *answered = true;
    const int payout = success ? 2 * single : single;
    if (PiggyBankManager* jar = self.get()) {
      jar->m_breaking = false;
      jar->commonReset();
    }
    DataController* data = DataController::Instance();
    if (!data) return;
    data->UpdateCoin(payout, true);
    if (success) data->onShowToastMessage(std::to_string(payout) + " coins earned");
  });
}

void PiggyBankManager::onCloseBtn() { click(); }

void PiggyBankManager::commonReset() {
  // Emptied (and stored) before the coins are added, so a crash in between
  // can never pay the same savings twice.
  currentCoin = 0;
  m_prefs.setInt(SettingsKeys::kPiggyCoin, 0);
  m_prefs.save();
  // Redraws the emptied jar; as it is no longer full, the break buttons go off and the close
  // button works again.
  addBonusCoin(0);
  if (engine::Node* effect = coinCollectionEffect.get()) effect->setActive(true);
  if (AudioManager* audio = AudioManager::Instance()) audio->onPlaySound("Coin");
}

void PiggyBankManager::refreshHeader() {
  if (const DataController* data = DataController::Instance()) {
    if (ui::Label* label = headerCoinTxt.get()) label->setText(std::to_string(data->totalCoin));
  }
}

}  // namespace verbora
