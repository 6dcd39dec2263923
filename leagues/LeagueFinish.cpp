/*
 * Fills the league-finished panel and pays out its prize. onLeagueFinishSetupData sets rank,
 * badge, league name and prize from DataController and enables the buttons. The prize then leaves
 * by one of two ways: onClaimBtn pays winAmount at once, while onX2Btn pays double when the
 * rewarded ad reports success. Both lock the buttons before paying and meet in commonEnding, which
 * plays the effects and closes the panel after kCloseDelay.
 */
#include "leagues/LeagueFinish.h"

#include "core/AdsPort.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <algorithm>

namespace verbora {

namespace {

LeagueFinish* g_instance = nullptr;
// Endless leagues have no badges of their own: they all show the third one.
constexpr std::size_t kEndlessBadge = 2;

void click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
}

// Shows the button's first child only while the button can be pressed. The count is tested first
// because a button may have no children.
void showButtonLabel(ui::Button* button) {
  if (button && button->node().childCount() > 0)
    button->node().child(0).setActive(button->interactable());
}

}  // namespace

LeagueFinish* LeagueFinish::Instance() { return g_instance; }

// Takes the league just finished and names the next one: 1 gives "Silver League", and an endless 4
// gives "League 5". Outside endless leagues, every value other than 1 and 2 gives "Diamond
// League".
std::string LeagueFinish::reachedLeagueName(int finished, bool endless) {
  if (endless) return "League " + std::to_string(finished + 1);
  if (finished == 1) return "Silver League";
  if (finished == 2) return "Gold League";
  return "Diamond League";
}

void LeagueFinish::awake() {
  if (!g_instance) g_instance = this;
}

void LeagueFinish::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

std::string LeagueFinish::prizeText(int amount) { return "+" + std::to_string(amount); }

std::string LeagueFinish::addedText(int amount) {
  return "+" + std::to_string(amount) + " coins added";
}

void LeagueFinish::start() {
  // The coin text is the prize, not the balance (the balance is on the
  // level-complete card under this panel): coin changes do not rewrite it.
  if (winStarParticle) winStarParticle->setActive(false);
  if (x2Btn && !AdsPort::isOn()) {
    x2Btn->node().setActive(false);
    // Alone on its row, the remaining button moves to the middle.
    if (claimBtn) {
      engine::Node& alone = claimBtn->node();
      alone.setAnchoredPosition({0, alone.anchoredPosition().y});
    }
  }
}

void LeagueFinish::onLeagueFinishSetupData(int newRank) {
  DataController* data = DataController::Instance();
  if (!data) return;
  // currentLeague is read as the league just finished, so this has to run before DataController
  // moves on to the next one.
  const int finished = data->currentLeague;
  if (winStarParticle) winStarParticle->setActive(true);
  // Needed for a repeated showing, since a payout leaves both buttons locked.
  if (claimBtn) claimBtn->setInteractable(true);
  if (x2Btn) x2Btn->setInteractable(true);
  if (profileIcon && data->currentFlag >= 1 &&
      data->currentFlag <= static_cast<int>(data->flagList.size())) {
    profileIcon->setPicture(data->flagList[data->currentFlag - 1]);
  }
  onSetRank(newRank);
  // Outside endless leagues the index is the finished league's number. A negative number becomes a
  // huge unsigned value, fails the size test below and ends in the clamped fallback.
  std::size_t badge = data->isInfiteLeague ? kEndlessBadge : static_cast<std::size_t>(finished);
  if (leagueIcon && badge < leagueSprites.size()) {
    leagueIcon->setPicture(leagueSprites[badge]);
  } else if (leagueIcon && !data->LeagueList.empty()) {
    // A scene that sets no badges here shows the reached league's own badge
    // from the league list (entry n is league n + 1, the one reached).
    const std::size_t reached =
        std::min(static_cast<std::size_t>(std::max(finished, 0)), data->LeagueList.size() - 1);
    leagueIcon->setPicture(data->LeagueList[reached].leagueIcon);
  }
  if (leagueTxt) leagueTxt->setText(reachedLeagueName(finished, data->isInfiteLeague));
  if (coin) coin->setText(prizeText(winAmount));
}

void LeagueFinish::onSetRank(int value) {
  if (rank) rank->setText(std::to_string(value));
}

void LeagueFinish::setButtonsInteractable(bool interactable) {
  if (claimBtn) claimBtn->setInteractable(interactable);
  if (x2Btn) x2Btn->setInteractable(interactable);
}

void LeagueFinish::onClaimBtn() {
  DataController* data = DataController::Instance();
  if (!data) return;
  // Locked before the coins are added, so a second press cannot pay the prize again.
  setButtonsInteractable(false);
  if (coin) coin->setText(addedText(winAmount));
  data->UpdateCoin(winAmount, true);
  commonEnding();
}

void LeagueFinish::onX2Btn() {
  setButtonsInteractable(false);
  // The ad's answer comes through a callback that may outlive this panel, so it holds a handle and
  // not `this`; a destroyed panel ends the callback without a payout.
  auto self = handleAs<LeagueFinish>();
  AdsPort::showRewarded([self](bool rewarded) {
    LeagueFinish* panel = self.get();
    DataController* data = DataController::Instance();
    if (!panel || !data) return;
    if (!rewarded) {
      // Without a reward nothing has been paid, so both choices open again and the plain prize can
      // still be claimed.
      panel->setButtonsInteractable(true);
      return;
    }
    // A winAmount of 50 pays 100 and shows "+100 coins added".
    const int prize = 2 * panel->winAmount;
    if (panel->coin) panel->coin->setText(addedText(prize));
    data->UpdateCoin(prize, true);
    data->onShowToastMessage(std::to_string(prize) + " coins earned");
    panel->commonEnding();
  });
}

void LeagueFinish::commonEnding() {
  click();
  // Both callers have locked the buttons by now, so these calls hide the labels; called before the
  // lock they would leave them visible.
  showButtonLabel(claimBtn.get());
  showButtonLabel(x2Btn.get());
  if (CoinParticles) CoinParticles->setActive(true);
  if (AudioManager* audio = AudioManager::Instance()) audio->onPlaySound("Coin");
  // The delay leaves time to see the coins. The particle nodes are switched off along with the
  // container, so they are not still active when it is shown again.
  invoke("close", kCloseDelay, [this] {
    if (winStarParticle) winStarParticle->setActive(false);
    if (CoinParticles) CoinParticles->setActive(false);
    if (container) container->setActive(false);
  });
}

}  // namespace verbora
