/*
 * Handles the end of an online match in two stages. The outcome event settles win or loss, counts
 * it and fills the ranked rows; the later finish event shows the panel and pays the prize, relying
 * on the winPrice the first stage left. From there the player replays through action events or
 * goes home through jumpHome, by button or by a timed redirect when too few players remain.
 * Listeners for shared events follow enable and disable, while those made by listenTo sit in a
 * separate set.
 */
#include "online/OnlineLevelComplete.h"

#include "core/ActionsContainer.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "core/LogManager.h"
#include "core/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SceneKit.h"
#include "online/MatchRules.h"
#include "online/OnlineGameProgress.h"
#include "online/RealtimeManager.h"

namespace verbora {

namespace {

OnlineLevelComplete* g_instance = nullptr;

void setInteractable(const engine::NodeHandle& node, bool enabled) {
  if (!node) return;
  if (auto* button = node->getComponent<ui::Button>()) button->setInteractable(enabled);
}

void click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
}

}  // namespace

OnlineLevelComplete* OnlineLevelComplete::Instance() { return g_instance; }

void OnlineLevelComplete::awake() {
  if (!g_instance) g_instance = this;
}

void OnlineLevelComplete::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

void OnlineLevelComplete::start() {
  // Hides the backdrop and not this component's own node, which would stop the listeners.
  ui::setShown(bg, false);
  for (int i = 0; i < kRows; ++i) {
    ui::setShown(rowNodes[i], false);
    ui::setShown(leftGameImg[i], false);
  }
  updateCoin();
}

void OnlineLevelComplete::onEnable() {
  m_events += ActionsContainer::onReplayNewGame.subscribe([this] { startNewGame(); });
  m_events += ActionsContainer::onNoOfRemainsPlayer.subscribe(
      [this](int value) { remainingPlayerInRoom(value); });
  m_events += ActionsContainer::onUpdateCoin.subscribe([this] { updateCoin(); });
  m_events += RealtimeManager::onMasterChanged().subscribe([this] { masterChanged(); });
}

void OnlineLevelComplete::onDisable() { m_events.reset(); }

// `outcome` has to be raised before `finished`, since onShowGameFinish reads the prize that
// onSetPlayerDatas sets.
void OnlineLevelComplete::listenTo(engine::Event<int>& outcome, engine::Event<>& finished) {
  m_screen += outcome.subscribe([this](int winner) { onSetPlayerDatas(winner); });
  m_screen += finished.subscribe([this] { onShowGameFinish(); });
}

bool OnlineLevelComplete::isShown() const { return bg && bg->activeSelf(); }

void OnlineLevelComplete::updateCoin() {
  if (DataController* data = DataController::Instance(); data && headerCoinTxt) {
    headerCoinTxt->setText(std::to_string(data->totalCoin));
  }
}

void OnlineLevelComplete::onSetPlayerDatas(int winnerID) {
  // RealtimeManager hands on only the first finish of a match; this guard
  // keeps a second call from counting twice all the same.
  if (m_recorded) return;
  m_recorded = true;
  DataController* data = DataController::Instance();
  RealtimeManager* realtime = RealtimeManager::Instance();
  const int me = realtime ? realtime->myRealtimeViewId : 0;
  if (data) {
    // Without a realtime manager `me` is 0; the second test keeps a winner id of 0 from matching
    // it and counting as a win.
    if (winnerID == me && me != 0) {
      winPrice = kWinPrize;
      data->totalOnlineWin += 1;
    } else {
      winPrice = 0;
      data->totalOnlineLoss += 1;
    }
  }
  std::vector<RemotePlayersInfo> roster;
  // Works on a copy, because ranking reorders the list and the roster should keep its slot order.
  // Without a progress component the list is empty and all rows stay hidden.
  if (OnlineGameProgress* progress = OnlineGameProgress::Instance()) roster = progress->allPlayers;
  m_rows = online::rankMatch(std::move(roster), winnerID);
  const bool host = realtime && realtime->isMasterClient();
  for (int i = 0; i < kRows; ++i) {
    const bool filled = i < static_cast<int>(m_rows.size());
    ui::setShown(rowNodes[i], filled);
    if (!filled) continue;
    const RemotePlayersInfo& row = m_rows[i];
    if (playerNames[i]) playerNames[i]->setText(row.playerName);
    // Avatar ids start at 1, so id 1 reads index 0. An id outside the list leaves the picture
    // already there.
    if (avatars[i] && data && row.avatarId >= 1 &&
        row.avatarId <= static_cast<int>(data->avatarList.size())) {
      avatars[i]->setPicture(data->avatarList[row.avatarId - 1]);
    }
    ui::setShown(youTags[i], row.isMy);
    ui::setShown(leftGameImg[i], row.isLeftRoom);
  }
  showPlayAgain(host);
  if (data) data->UpdatePowerUps();
}

void OnlineLevelComplete::showPlayAgain(bool host) {
  // Play Again belongs to whoever is master now (the flag moves with the host).
  ui::setShown(playAgain, host);
  setInteractable(playAgain, host);
  // Without Play Again the one remaining button sits in the middle.
  if (homeBtn && playAgain) {
    // Home's x is derived from Play Again and not from its own last value, so repeated calls give
    // the same result: with Play Again at -190, Home goes to 190 for the host and 0 for others,
    // and can return from 0 after a host change.
    engine::Vec2 at = homeBtn->anchoredPosition();
    homeBtn->setAnchoredPosition({host ? -playAgain->anchoredPosition().x : 0.0, at.y});
  }
}

void OnlineLevelComplete::masterChanged() {
  // Before the outcome the rows are not filled yet and will ask then; alone
  // on the panel there is no one to play with, and home follows.
  RealtimeManager* realtime = RealtimeManager::Instance();
  if (!m_recorded || !realtime || realtime->getNumberOfPlayersCount() < 2) return;
  showPlayAgain(realtime->isMasterClient());
}

void OnlineLevelComplete::onShowGameFinish() {
  ui::setShown(winHeader, false);
  ui::setShown(lossHeader, false);
  ui::setShown(bg, true);
  ui::setShown(winPanelObj, true);
  if (winPriceTxt) winPriceTxt->setText("+" + std::to_string(winPrice));
  DataController* data = DataController::Instance();
  // A positive prize doubles as the mark of a win, so kWinPrize has to stay above zero.
  if (winPrice > 0) {
    ui::setShown(winHeader, true);
    if (AudioManager* audio = AudioManager::Instance()) audio->onPlaySound("Coin");
    if (data) data->UpdateCoin(winPrice, true);
  } else {
    ui::setShown(lossHeader, true);
  }
  RealtimeManager* realtime = RealtimeManager::Instance();
  // With nobody left to play, both buttons are locked and the way home is automatic.
  // autoRedirectToHome itself waits another kRedirectSeconds before jumping, so the results and
  // then the message each get that long.
  if (!realtime || realtime->getNumberOfPlayersCount() < 2) {
    setInteractable(playAgain, false);
    setInteractable(homeBtn, false);
    invoke("autoRedirectToHome", kRedirectSeconds, &OnlineLevelComplete::autoRedirectToHome);
  }
}

void OnlineLevelComplete::onPlayAgainBtn() {
  // Set before the action is raised, so startNewGame already sees it if the replay event comes
  // straight back.
  isReply = true;
  click();
  if (DataController* data = DataController::Instance())
    data->onShowLoading(true, "Preparing game..", "");
  ActionsContainer::onSendPlayAgainAction.raise();
}

void OnlineLevelComplete::startNewGame() {
  if (DataController* data = DataController::Instance())
    data->onShowLoading(true, "Preparing game..", "");
  RealtimeManager* realtime = RealtimeManager::Instance();
  // Runs on each device that hears the replay event, but just the host that pressed Play Again
  // announces readiness. Clearing the flag first keeps a repeated event from announcing twice.
  if (isReply && realtime && realtime->isMasterClient()) {
    isReply = false;
    ActionsContainer::onReadyToStartGame.raise();
  }
}

void OnlineLevelComplete::remainingPlayerInRoom(int value) {
  // With one player or none left there are three cases: the panel is up, so go home; no outcome
  // yet, so finish the match; or the outcome is recorded but the panel still hidden, where nothing
  // is done because onShowGameFinish checks the player count itself.
  if (value > 1) return;
  if (isShown()) {
    autoRedirectToHome();
  } else if (!m_recorded) {
    // Everybody else left mid-match: the last player finishes, and wins.
    ActionsContainer::onSendGameFinish.raise();
  }
}

void OnlineLevelComplete::autoRedirectToHome() {
  // Drops pending calls first, so a second trigger restarts the countdown instead of adding
  // another. The strings must match those given to invoke.
  cancelInvoke("autoRedirectToHome");
  cancelInvoke("jumpHome");
  RealtimeManager* realtime = RealtimeManager::Instance();
  // If slot 0 is occupied by this device as master, the friends were the ones who left; in any
  // other case, including no realtime manager, the message names the host.
  const bool hostStayed = realtime && realtime->players[0].playerID > 0 &&
                          realtime->players[0].isMasterPlayer && realtime->players[0].isMy;
  if (DataController* data = DataController::Instance()) {
    data->onShowLoading(
        true, "Loading..",
        hostStayed ? "All your friends have left the game." : "Host has left the game.");
  }
  invoke("jumpHome", kRedirectSeconds, &OnlineLevelComplete::jumpHome);
}

void OnlineLevelComplete::onHomeBtn() {
  click();
  if (DataController* data = DataController::Instance()) data->onShowLoading(true, "Loading..", "");
  jumpHome();
}

void OnlineLevelComplete::jumpHome() {
  LogManager::show("online level complete jumpHome");
  DataController* data = DataController::Instance();
  // The room is left before the home scene loads, and just in online mode.
  if (data && data->gamemode == GameMode::Online) {
    if (RealtimeManager* realtime = RealtimeManager::Instance()) realtime->onLeaveRoom();
  }
  engine().scenes().loadScene(Scenes::kHomeIndex);
}

}  // namespace verbora
