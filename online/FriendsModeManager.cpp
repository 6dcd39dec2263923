/*
 * Takes the player from choosing to create or join a private room, through the lobby, into the
 * waiting room and back out. Button handlers send requests to RealtimeManager, and the answers
 * return as events whose handlers switch the panels. The active panel is itself the state:
 * isWaiting() and isJoinPanelShown() read the nodes, not a separate flag. isCreator decides whose
 * clock drives the countdown and who is offered the play button. autoProgressTime ticks once a
 * second while waiting, and onBackBtn is the shared way back to the options after a timeout, a
 * lost host or a press.
 */
#include "online/FriendsModeManager.h"

#include "core/ActionsContainer.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "core/ErrorManager.h"
#include "core/LogManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/Clipboard.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/SceneKit.h"
#include "online/MatchRules.h"
#include "online/RealtimeManager.h"
#include "online/SearchPlayer.h"
#include "services/NativeServices.h"

#include <cmath>

namespace verbora {

namespace {

FriendsModeManager* g_instance = nullptr;

void click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
}

// A handle without a node counts as hidden, so a scene that lacks the waiting panel never counts
// as waiting and its countdown does not run.
bool shown(const engine::NodeHandle& node) { return node && node->activeSelf(); }

void loading(bool show, const std::string& text) {
  if (DataController* data = DataController::Instance()) data->onShowLoading(show, text, "");
}

}  // namespace

FriendsModeManager* FriendsModeManager::Instance() { return g_instance; }

void FriendsModeManager::awake() {
  if (!g_instance) g_instance = this;
}

// Only the copy that holds the pointer clears it, so destroying a later copy leaves Instance() as
// it was.
void FriendsModeManager::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
  // The callback set in onOptionSelected captures this object, so it must be dropped before the
  // object goes.
  if (RealtimeManager* realtime = RealtimeManager::Instance()) realtime->hostWaitSeconds = nullptr;
}

void FriendsModeManager::start() {
  profileUpdate();
  ui::setShown(commonHeader, true);
  ui::setShown(friendModeHeader, false);
  ui::setShown(plyBtn, false);
  ui::setShown(infoTxt, true);
  ui::setShown(searchForRoomCreator, true);
  ui::setShown(searchForRoomJoiner, false);
  ui::setShown(mainOptions, true);
  ui::setShown(searchRoomOptions, false);
  ui::setShown(joinRoomOptions, false);
  ui::setShown(leaveRoomConfirmObj, false);
}

// The handlers capture this and are held in m_events, which onDisable empties, so a disabled tab
// does not react to room events.
void FriendsModeManager::onEnable() {
  m_events += ActionsContainer::onLobbyListUpdate.subscribe([this] {
    // The flag lets a lobby update through only after an option was chosen. Without it, a later
    // update would ask for another room or reopen the join panel.
    if (m_waitingForLobby) connectedToLobby();
  });
  m_events += ActionsContainer::onRoomCreated.subscribe(
      [this](const std::string& name) { roomCreateSuccessfully(name); });
  m_events += ActionsContainer::onJoinRoomSuccess.subscribe([this] { joinRoomSuccess(); });
  m_events += ActionsContainer::onJoinRoomFailed.subscribe(
      [this](const std::string& msg) { joinRoomFailed(msg); });
  m_events += ActionsContainer::onNewPlayerJoin.subscribe([this](int id) { playerJoined(id); });
  m_events += ActionsContainer::onPlayerLeft.subscribe([this](int id) { playerLeft(id); });
  m_events += ActionsContainer::onUpdateProfile.subscribe([this] { profileUpdate(); });
  m_events += RealtimeManager::onRequestAbandoned().subscribe([this] { onBackBtn(); });
  m_events += RealtimeManager::onHostLeft().subscribe([this] { onBackBtn(); });
  // Long in the background: the friends have likely moved on.
  m_events += RealtimeManager::onAwayTooLong().subscribe([this] { onBackBtn(); });
}

void FriendsModeManager::onDisable() { m_events.reset(); }

void FriendsModeManager::profileUpdate() {
  DataController* data = DataController::Instance();
  if (!data) return;
  if (totalWinsTxt) totalWinsTxt->setText(std::to_string(data->totalOnlineWin));
  if (totalLossesTxt) totalLossesTxt->setText(std::to_string(data->totalOnlineLoss));
  if (myPlayerName) myPlayerName->setText(data->userName);
  // currentPhoto counts from 1: photo 3 shows avatarList[2]. With 0 or a number past the list, the
  // picture stays as it is.
  if (myProfileImg && data->currentPhoto >= 1 &&
      data->currentPhoto <= static_cast<int>(data->avatarList.size())) {
    myProfileImg->setPicture(data->avatarList[data->currentPhoto - 1]);
  }
}

void FriendsModeManager::setHeader(const std::string& title, const std::string& description) {
  if (headerTitle) headerTitle->setText(title);
  if (headerDescription) headerDescription->setText(description);
}

void FriendsModeManager::onOptionSelected(int index) {
  click();
  cancelInvoke("autoProgressTime");
  isCreator = index == 0;
  RealtimeManager* realtime = RealtimeManager::Instance();
  if (!realtime) return;
  realtime->isCreator = isCreator;
  realtime->hostWaitSeconds = [this] { return secondsLeft(); };
  // Set before the branches because the lobby is reached in different ways. When already in it,
  // connectedToLobby runs at once; otherwise connecting or joining comes first and the next
  // onLobbyListUpdate carries on from here.
  m_waitingForLobby = true;
  if (!realtime->isConnected) {
    realtime->connect_realtime();
  } else if (realtime->isJoinLobby) {
    connectedToLobby();
  } else {
    realtime->onJoinLobby();
  }
}

void FriendsModeManager::connectedToLobby() {
  m_waitingForLobby = false;
  RealtimeManager* realtime = RealtimeManager::Instance();
  if (!realtime) return;
  if (isCreator) {
    loading(true, "Connecting..");
    // The window starts now, so the first announcement carries it whole.
    m_endAt = engine().clock().realtime() + waitMinitTime * 60;
    realtime->createPrivateRoom();
  } else {
    hideOtherPanel();
    loading(false, "Loading..");
    ui::setShown(joinRoomOptions, true);
    setHeader("Join Room", "Enter Room Code");
  }
}

// The code is copied out before the field is cleared, so a rejected code has to be typed again. An
// empty one takes the failure path without any request being sent.
void FriendsModeManager::onJoinRoomBtn() {
  click();
  std::string code = joinRoomCodeInput ? joinRoomCodeInput->text() : std::string();
  if (joinRoomCodeInput) joinRoomCodeInput->setText("");
  if (code.empty()) {
    joinRoomFailed(kEmptyCodeMessage);
    return;
  }
  if (RealtimeManager* realtime = RealtimeManager::Instance()) realtime->JoinRoom(code);
}

// The label also serves as the store of the room code: the copy and share buttons read the code
// back from its text.
void FriendsModeManager::roomCreateSuccessfully(const std::string& roomName) {
  if (roomcodeTxt) roomcodeTxt->setText(roomName);
}

// Runs for the host as well as for a joiner, so the joiner's header is set first and then replaced
// for the host. The waiting panel must be active before the closing call to autoProgressTime,
// which stops at once when isWaiting() is false.
void FriendsModeManager::joinRoomSuccess() {
  hideOtherPanel();
  loading(false, "Loading..");
  ui::setShown(joinRoomOptions, false);
  ui::setShown(searchRoomOptions, true);
  setHeader("Room Joined", "Waiting for Game Start");
  if (progressBar) progressBar->setFillAmount(0);
  if (isCreator) {
    setHeader("Room Created", "Waiting for Friends to join");
    // The window began when the room was asked for; a room entered without
    // that step starts its window now.
    if (m_endAt <= engine().clock().realtime())
      m_endAt = engine().clock().realtime() + waitMinitTime * 60;
    ui::setShown(searchForRoomCreator, true);
    ui::setShown(searchForRoomJoiner, false);
  } else {
    ui::setShown(searchForRoomCreator, false);
    ui::setShown(searchForRoomJoiner, true);
  }
  ActionsContainer::onStartSearch.raise();
  autoProgressTime();
}

// Leaves the panels alone, so a joiner is still at the code field and can try another code.
void FriendsModeManager::joinRoomFailed(const std::string& msg) {
  loading(false, "Loading..");
  if (ErrorManager* errors = ErrorManager::Instance())
    errors->onShowError(true, msg, kWrongCodeTitle);
}

// The host counts down to m_endAt: a window opened at realtime 30 with 2 minutes ends at 150, and
// at 95.5 the 54.5 seconds left are floored to 54. Flooring also means the last fraction of a
// second already reads 0. A joiner gets 0 when there is no RealtimeManager, so 0 alone does not
// prove a timeout.
int FriendsModeManager::secondsLeft() const {
  if (!isCreator) {
    RealtimeManager* realtime = RealtimeManager::Instance();
    return realtime ? realtime->waitingSecondsLeft() : 0;
  }
  double left = m_endAt - engine().clock().realtime();
  return left > 0 ? static_cast<int>(std::floor(left)) : 0;
}

bool FriendsModeManager::isWaiting() const { return shown(searchRoomOptions); }
bool FriendsModeManager::isJoinPanelShown() const { return shown(joinRoomOptions); }

void FriendsModeManager::autoProgressTime() {
  DataController* data = DataController::Instance();
  if (data && data->isGameStart && shown(mainOptions)) return;
  // Dropping the pending tick first keeps a single chain running, even when joinRoomSuccess calls
  // this directly while a tick is scheduled.
  cancelInvoke("autoProgressTime");
  if (!isWaiting()) return;
  const int left = secondsLeft();
  // A joiner without the host's window yet keeps waiting for it.
  RealtimeManager* realtime = RealtimeManager::Instance();
  const bool known = isCreator || (realtime && realtime->waitingWindowKnown());
  if (left <= 0 && known) {
    LogManager::show("Time out: autoProgressTime");
    if (progressBar) progressBar->setFillAmount(1);
    if (data) data->onShowToastMessage(kTimeoutToast);
    onBackBtn();
    return;
  }
  if (progressBar) progressBar->setFillAmount(online::waitingProgress(left, waitMinitTime));
  invoke("autoProgressTime", 1.0, &FriendsModeManager::autoProgressTime);
}

// Walks all slots on every arrival and gives the other players cards in slot order, skipping empty
// slots and the local player. With slots me, A, empty, B, player A goes to card 0 with slot 1, B
// goes to card 1 with slot 3, and occupied ends at 3. A card whose shouldRun is already off is not
// filled again.
void FriendsModeManager::playerJoined(int) {
  RealtimeManager* realtime = RealtimeManager::Instance();
  if (!realtime) return;
  int occupied = 0;
  std::size_t card = 0;
  for (std::size_t slot = 0; slot < realtime->players.size(); ++slot) {
    const RemotePlayersInfo& info = realtime->players[slot];
    if (info.playerID <= 0) continue;
    ++occupied;
    if (info.isMy) continue;
    if (card < otherPlayers.size()) {
      if (SearchPlayer* search = otherPlayers[card].get(); search && search->shouldRun) {
        // Each card takes its own slot's player (not only the newcomer's id),
        // so a late joiner's cards show everyone already waiting.
        search->playerJoin(static_cast<int>(slot), info.playerID);
      }
    }
    ++card;
  }
  LogManager::show("cnt: " + std::to_string(occupied));
  // occupied includes the local player, so more than one means a friend is present.
  if (occupied > 1 && isCreator) {
    ui::setShown(plyBtn, true);
    ui::setShown(infoTxt, false);
  }
}

// With three players, one leaving still makes two, so the play button stays; it goes only when
// fewer than two remain.
void FriendsModeManager::playerLeft(int) {
  RealtimeManager* realtime = RealtimeManager::Instance();
  if (realtime && realtime->getNumberOfPlayersCount() < 2) {
    ui::setShown(plyBtn, false);
    ui::setShown(infoTxt, true);
  }
}

void FriendsModeManager::onPlayNowBtn() {
  // The countdown stops first, so its timeout cannot send the host back while the match is
  // starting. If the friends have left by now, the press goes back to the options instead.
  cancelInvoke("autoProgressTime");
  RealtimeManager* realtime = RealtimeManager::Instance();
  if (!realtime || realtime->getNumberOfPlayersCount() < 2) {
    onBackBtn();
    return;
  }
  click();
  loading(true, "Loading..");
  ActionsContainer::onReadyToStartGame.raise();
}

std::string FriendsModeManager::shareBody(const std::string& code) {
  return "Your Friend has invited you to play Word Game with you. Please go to Vs Friends section "
         "to join the room and enter the below room code to start playing this exciting game "
         "with your friend.\n\nRoom Code - " +
         code + "\n\nYou can download the free word game from Play Store using the link - ";
}

void FriendsModeManager::onShareRoomCodeBtn() {
  click();
  NativeServices* native = NativeServices::Instance();
  if (!native) return;
  native->OnShare(kShareTitle, shareBody(roomcodeTxt ? roomcodeTxt->text() : std::string()), "");
}

void FriendsModeManager::onCopyRooomCodeBtn() {
  click();
  io::Clipboard::setText(roomcodeTxt ? roomcodeTxt->text() : std::string());
  if (DataController* data = DataController::Instance()) data->onShowToastMessage(kCopiedToast);
}

// Shows the creator's part by default, so joinRoomSuccess has to call this before it picks the
// part for the role.
void FriendsModeManager::hideOtherPanel() {
  ui::setShown(mainOptions, false);
  ui::setShown(commonHeader, false);
  ui::setShown(friendModeHeader, true);
  ui::setShown(searchForRoomCreator, true);
  ui::setShown(searchForRoomJoiner, false);
}

// Can be called from any step, including when no room was entered. Clearing m_waitingForLobby
// keeps a lobby answer still on its way from continuing a choice the player has left.
void FriendsModeManager::onBackBtn() {
  LogManager::show("Friends mode back btn");
  isCreator = false;
  m_waitingForLobby = false;
  ui::setShown(mainOptions, true);
  ui::setShown(commonHeader, true);
  ui::setShown(friendModeHeader, false);
  ui::setShown(plyBtn, false);
  ui::setShown(infoTxt, true);
  cancelInvoke("autoProgressTime");
  // Tested before the panel is hidden, since the panel's own state tells whether there are search
  // cards to reset. Cards whose shouldRun is still on are left alone.
  if (isWaiting()) {
    for (auto& handle : otherPlayers) {
      if (SearchPlayer* card = handle.get(); card && !card->shouldRun) card->onReset();
    }
    ui::setShown(searchRoomOptions, false);
  } else if (isJoinPanelShown()) {
    ui::setShown(joinRoomOptions, false);
  }
  if (RealtimeManager* realtime = RealtimeManager::Instance()) {
    realtime->isCreator = false;
    if (realtime->isConnected) realtime->onLeaveRoom();
  }
}

// Without a waiting room there is nothing to ask, so action runs at once and must not be empty.
// Otherwise it is kept until onLeftRoomConfirm, and a second request replaces the first.
void FriendsModeManager::onCheckLeftRoomConfirm(std::function<void(bool)> action) {
  if (!isWaiting()) {
    action(true);
    return;
  }
  m_confirm = std::move(action);
  ui::setShown(leaveRoomConfirmObj, true);
}

void FriendsModeManager::onLeftRoomConfirm(bool value) {
  click();
  ui::setShown(leaveRoomConfirmObj, false);
  // The stored action is taken out before it runs, so it can ask for a new confirmation without
  // that one being erased afterwards. It receives a refusal as well, as false.
  auto action = std::move(m_confirm);
  m_confirm = nullptr;
  if (action) action(value);
}

}  // namespace verbora
