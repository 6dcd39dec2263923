/*
 * Turns the realtime client's callbacks into player slots and game events, and the game's own
 * events into remote calls. A session runs in steps: connecting joins the lobby, entering a room
 * creates the player's networked object, and only when that object exists can the player announce
 * itself and send anything. Two tables carry the state: m_ownerOfView maps each player object's
 * view id to the actor owning it, and `players` holds what the screens show, keyed by the same
 * view id. Incoming calls are checked against the first before they touch the second. Every timed
 * request shares a single watchdog, so the reply handlers have to stop it.
 */
#include "online/RealtimeManager.h"

#include "backend/RemoteConfigManager.h"
#include "core/ActionsContainer.h"
#include "core/BackendPort.h"
#include "core/DataController.h"
#include "core/LogManager.h"
#include "core/PlayerGameProgress.h"
#include "core/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/io/Clock.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/io/Random.h"
#include "online/MatchRules.h"
#include "realtime/client/RealtimeClient.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace verbora {

namespace {

RealtimeManager* g_instance = nullptr;

// May be null, so callers test the result before using it.
DataController* data() { return DataController::Instance(); }

void toast(const std::string& text) {
  if (DataController* state = data()) state->onShowToastMessage(text);
}

}  // namespace

RealtimeManager::RealtimeManager(io::Prefs& prefs)
    : m_prefs(prefs), m_client(std::make_unique<realtime::RealtimeClient>()) {}
RealtimeManager::RealtimeManager() : RealtimeManager(io::Prefs::instance()) {}
// Defined here because the header only forward-declares RealtimeClient, and unique_ptr needs the
// complete type to delete it.
RealtimeManager::~RealtimeManager() = default;

RealtimeManager* RealtimeManager::Instance() { return g_instance; }

// A function-local static, like the three events below: it is built on first use and belongs to no
// instance, so a screen can subscribe before a manager exists.
engine::Event<>& RealtimeManager::onRequestAbandoned() {
  static engine::Event<> event;
  return event;
}

engine::Event<>& RealtimeManager::onHostLeft() {
  static engine::Event<> event;
  return event;
}

engine::Event<>& RealtimeManager::onMasterChanged() {
  static engine::Event<> event;
  return event;
}

engine::Event<>& RealtimeManager::onAwayTooLong() {
  static engine::Event<> event;
  return event;
}

void RealtimeManager::awake() {
  if (!g_instance) g_instance = this;
  // Gives the first resume a starting point even if no pause was reported before it.
  pauseStartTime = io::Clock::instance().unixSeconds();
  bindClient();
  subscribeTriggers();
  m_triggers += engine().application().onApplicationPause().subscribe(
      [this](bool pause) { OnApplicationPause(pause); });
}

// Measures the absence in whole calendar seconds. Paused at 1000 and resumed at 1059 gives 59 and
// nothing happens; resumed at 1060 gives 60 and raises the event. A clock set back meanwhile gives
// a negative absence, which raises nothing.
void RealtimeManager::OnApplicationPause(bool pause) {
  LogManager::show(std::string("OnApplicationPause: ") + (pause ? "true" : "false") +
                   ", in room: " + (isInRoom() ? "true" : "false"));
  const std::int64_t now = io::Clock::instance().unixSeconds();
  if (pause) {
    pauseStartTime = now;
    return;
  }
  const std::int64_t away = now - pauseStartTime;
  LogManager::show("Background Time: " + std::to_string(away));
  if (away >= kAwayLimitSeconds) onAwayTooLong().raise();
}

void RealtimeManager::start() {}

// The subscriptions capture `this`, so they are dropped here. The instance pointer is cleared only
// by the object that holds it, so destroying a second manager leaves the first one in place.
void RealtimeManager::onDestroy() {
  m_triggers.reset();
  if (g_instance == this) g_instance = nullptr;
}

void RealtimeManager::update() {
  m_client->poll();
  // Home after an online game (the result's Home, the leave confirmation,
  // the automatic return) is the end of that room for this player.
  const int scene = engine().scenes().activeSceneIndex();
  // Acts once per scene change. m_scene starts at -1, so the first frame is never mistaken for a
  // return from the game scene.
  if (scene != m_scene) {
    DataController* state = data();
    if (scene == Scenes::kHomeIndex && m_scene == Scenes::kGameIndex && state &&
        state->gamemode == GameMode::Online) {
      onLeaveRoom();
    }
    m_scene = scene;
  }
}

// The first non-empty source wins, and a variable that is set but empty counts as unset. An empty
// result means there is no address, which makes connect_realtime abandon the request.
std::string RealtimeManager::resolvedUrl() const {
  if (!serviceUrl.empty()) return serviceUrl;
  std::string stored = m_prefs.getString(kUrlSettingKey);
  if (!stored.empty()) return stored;
  if (RemoteConfigManager* config = RemoteConfigManager::Instance()) {
    const auto& values = config->activatedValues();
    if (auto it = values.find(kUrlConfigKey); it != values.end() && !it->second.empty())
      return it->second;
  }
  if (const char* env = std::getenv("VERBORA_REALTIME_URL"); env && *env) return env;
  return {};
}

// ---- Watchdog ------------------------------------------------------------------

void RealtimeManager::armWatchdog() {
  // Cancelling first leaves one timer at most, so a new request restarts the full wait instead of
  // inheriting what was left of the previous one. onDropped also looks this name up to tell
  // whether a request is pending; keep the three uses equal.
  cancelInvoke("startCancelRequestTimer");
  invoke("startCancelRequestTimer", maxSecondToWaitForResponce, [this] {
    LogManager::show("realtime request timed out");
    cancelRequest();
  });
}

void RealtimeManager::cancelWatchdog() { cancelInvoke("startCancelRequestTimer"); }

// Ends the request for the player only: timer, pending name and overlay go, then the screens are
// told. The connection itself is not closed.
void RealtimeManager::cancelRequest() {
  cancelWatchdog();
  m_pendingCreate.clear();
  toast(kUnavailableToast);
  if (DataController* state = data()) state->onShowLoading(false, "Loading..", "");
  onRequestAbandoned().raise();
}

// ---- Connection ------------------------------------------------------------------

void RealtimeManager::connect_realtime() {
  LogManager::show("connect_realtime");
  if (DataController* state = data()) state->onShowLoading(true, "Connecting..", "");
  m_wantConnection = true;
  // A manual connect replaces a scheduled retry, so the two cannot both run.
  cancelInvoke("reconnect");
  // The client is already busy. If it is connected, the steps after connecting are run again; if
  // it is still connecting, the attempt under way is left to finish.
  if (m_client->state() != realtime::RealtimeClient::State::disconnected) {
    if (isConnected) onConnected();
    return;
  }
  const std::string url = resolvedUrl();
  if (deviceId.empty()) {
    if (BackendPort* backend = BackendPort::instance()) deviceId = backend->deviceId();
  }
  std::string name = nickname;
  if (name.empty() && data()) name = data()->userName;
  const std::string user = deviceId.empty() ? std::string("guest") : deviceId;
  armWatchdog();
  // The empty address is tested first, so connect is not called with it. On failure
  // m_wantConnection is cleared before the request is abandoned, so no automatic retry follows
  // from here.
  if (url.empty() || !m_client->connect(url, user, online::truncateName(name))) {
    io::logWarning("online", "no realtime address to connect to", {{"url", url}});
    m_wantConnection = false;
    cancelRequest();
  }
}

void RealtimeManager::onConnected() {
  LogManager::show("realtime connected");
  cancelWatchdog();
  isConnected = true;
  myRealtimeViewId = 0;
  // A successful connection resets the backoff, so the next drop is retried after 1 s again.
  m_reconnectDelay = kFirstReconnectSeconds;
  // On the master server: nothing is known of rooms or players yet.
  lobbyRooms.clear();
  clearSlots();
  onJoinLobby();
}

void RealtimeManager::onDropped(const std::string& cause) {
  io::logInfo("online", "realtime connection closed", {{"cause", cause}});
  // Both facts are taken before anything is cleared: the lines below wipe the view id and the
  // owner map, and cancelRequest stops the timer that marks a pending request.
  const bool wasInRoom = myRealtimeViewId != 0 || !m_ownerOfView.empty();
  const bool requestPending = !m_pendingCreate.empty() || isInvoking("startCancelRequestTimer");
  isConnected = false;
  isJoinLobby = false;
  myRealtimeViewId = 0;
  m_ownerOfView.clear();
  clearSlots();
  // A wanted disconnect stops here, with the state cleared but no toast and no retry.
  if (!m_wantConnection) return;
  if (requestPending || wasInRoom) {
    // The player asked for something that cannot happen now, or lost the
    // room (a drop counts as leaving on the server): say so and go back.
    cancelRequest();
  }
  // The current delay is used first and doubled afterwards, so successive waits are 1, 2, 4, 8, 16
  // and then 30 s, where the cap holds.
  invoke("reconnect", m_reconnectDelay, [this] { reconnect(); });
  m_reconnectDelay = std::min(m_reconnectDelay * 2, kLongestReconnectSeconds);
}

// Retries quietly, without overlay or watchdog. The conditions are tested again because the player
// may have disconnected or connected by hand since the retry was scheduled. The address is
// resolved anew, so a changed setting takes effect here.
void RealtimeManager::reconnect() {
  if (!m_wantConnection || m_client->state() != realtime::RealtimeClient::State::disconnected)
    return;
  std::string name = nickname;
  if (name.empty() && data()) name = data()->userName;
  const std::string user = deviceId.empty() ? std::string("guest") : deviceId;
  if (!m_client->connect(resolvedUrl(), user, online::truncateName(name))) {
    invoke("reconnect", m_reconnectDelay, [this] { reconnect(); });
    m_reconnectDelay = std::min(m_reconnectDelay * 2, kLongestReconnectSeconds);
  }
}

void RealtimeManager::onJoinLobby() {
  if (isJoinLobby) return;
  // The first room list is the answer that stops this timer and sets isJoinLobby.
  armWatchdog();
  m_client->joinLobby();
}

void RealtimeManager::onDisconnectUser() {
  // Must be cleared before disconnecting: onDropped reads it to decide whether to schedule a
  // reconnect.
  m_wantConnection = false;
  cancelInvoke("reconnect");
  if (m_client->state() != realtime::RealtimeClient::State::disconnected) m_client->disconnect();
}

// ---- Rooms -------------------------------------------------------------------------

bool RealtimeManager::duplicateRoomInLobby(const std::string& name) const {
  return std::find(lobbyRooms.begin(), lobbyRooms.end(), name) != lobbyRooms.end();
}

void RealtimeManager::createPrivateRoom() {
  OnCreateRoom(std::to_string(io::Random::instance().range(100000, 999999)));
}

void RealtimeManager::OnCreateRoom(const std::string& roomName) {
  if (roomName.empty()) return;
  if (duplicateRoomInLobby(roomName)) {
    // A code the lobby shows is taken: draw another rather than stall.
    if (++m_createAttempts <= kCreateAttempts) createPrivateRoom();
    return;
  }
  // Marks the creation as pending until the server answers, so that a drop in between is treated
  // as a failed request.
  m_pendingCreate = roomName;
  armWatchdog();
  realtime::RoomOptions options;
  options.max_players = kSlots;
  options.visible = false;  // private: only its code leads to it
  options.open = true;
  if (!m_client->createRoom(roomName, options)) cancelRequest();
}

void RealtimeManager::JoinRoom(const std::string& joinRoomName) {
  LogManager::show("Try to JoinPrivateRoom: " + joinRoomName);
  if (DataController* state = data()) state->onShowLoading(true, "Joining..", "");
  if (joinRoomName.empty()) return;
  armWatchdog();
  m_client->joinRoom(joinRoomName);
}

// Clears the local state at once instead of waiting for onLeftRoom, so the screens stop seeing the
// old room immediately. Outside a room it does nothing.
void RealtimeManager::onLeaveRoom() {
  LogManager::show("onLeaveRoom");
  if (!m_client->isInRoom()) return;
  m_client->leaveRoom();
  myRealtimeViewId = 0;
  m_ownerOfView.clear();
  clearSlots();
}

bool RealtimeManager::isMasterClient() const { return m_client->isMasterClient(); }
bool RealtimeManager::isInRoom() const { return m_client->isInRoom(); }
std::string RealtimeManager::roomName() const { return m_client->roomName(); }

// Counts player objects, not slots, so someone who has entered but whose object does not exist yet
// is not included.
int RealtimeManager::getNumberOfPlayersCount() const {
  return static_cast<int>(m_ownerOfView.size());
}

RemotePlayersInfo* RealtimeManager::slotOf(int playerID) {
  // Zero marks a free slot; without this test a search for 0 would return an empty slot as if it
  // were a player.
  if (playerID <= 0) return nullptr;
  for (RemotePlayersInfo& slot : players) {
    if (slot.playerID == playerID) return &slot;
  }
  return nullptr;
}

// Resets the match and waiting state along with the slots. An end time of 0 is what
// waitingWindowKnown() reads as "not announced yet".
void RealtimeManager::clearSlots() {
  for (RemotePlayersInfo& slot : players) slot = RemotePlayersInfo{};
  m_finishHandled = false;
  m_waitEndsAt = 0;
}

int RealtimeManager::waitingSecondsLeft() const {
  double left = m_waitEndsAt - engine().clock().realtime();
  // Rounds up, so 4.2 s left shows as 5 and 0 appears only once the window has really ended.
  return left > 0 ? static_cast<int>(std::ceil(left)) : 0;
}

// Marks every slot whose object is gone, but announces one departure per call. If two players
// leave together, the first check flags both and reports the one in the lower slot; the second
// check reports the other. Zeroing playerID keeps a departure from being reported twice and frees
// the slot for a newcomer.
void RealtimeManager::checkRemainingPlayers() {
  for (RemotePlayersInfo& slot : players) {
    if (slot.playerID > 0 && !m_ownerOfView.contains(slot.playerID)) slot.isLeftRoom = true;
  }
  for (RemotePlayersInfo& slot : players) {
    if (slot.playerID <= 0 || !slot.isLeftRoom) continue;
    ActionsContainer::onPlayerLeft.raise(slot.playerID);
    if (slot.isMasterPlayer) {
      toast("Host has left the game.");
      if (engine().scenes().activeSceneIndex() == Scenes::kHomeIndex) onHostLeft().raise();
    } else {
      toast(slot.playerName + " has left the game.");
    }
    slot.playerID = 0;  // isLeftRoom stays: the result panel shows it
    break;
  }
  ActionsContainer::onNoOfRemainsPlayer.raise(getNumberOfPlayersCount());
}

// Slots know view ids while the server names an actor, so the owner map translates between them. A
// departed host keeps its flag only if its view was erased before this runs, which is what
// onPlayerLeft does.
void RealtimeManager::masterChanged(int actor) {
  for (RemotePlayersInfo& slot : players) {
    if (slot.playerID <= 0) continue;
    auto owner = m_ownerOfView.find(slot.playerID);
    if (owner == m_ownerOfView.end()) continue;  // gone: keeps its flag for the departure toast
    slot.isMasterPlayer = owner->second == actor;
  }
  onMasterChanged().raise();
}

// ---- Client callbacks ---------------------------------------------------------------

void RealtimeManager::bindClient() {
  realtime::ClientHandlers& h = m_client->handlers;
  h.onConnected = [this] { onConnected(); };
  h.onDisconnected = [this](const std::string& cause) { onDropped(cause); };
  // Applies the list as changes to the known names: removed rooms are erased, new ones appended,
  // and repeats or unknown removals ignored.
  h.onRoomList = [this](const std::vector<realtime::RoomEntry>& rooms) {
    cancelWatchdog();
    isJoinLobby = true;
    for (const realtime::RoomEntry& room : rooms) {
      auto known = std::find(lobbyRooms.begin(), lobbyRooms.end(), room.name);
      if (room.removed) {
        if (known != lobbyRooms.end()) lobbyRooms.erase(known);
      } else if (known == lobbyRooms.end()) {
        lobbyRooms.push_back(room.name);
      }
    }
    ActionsContainer::onLobbyListUpdate.raise();
  };
  h.onRoomCreated = [this](const std::string& name) {
    LogManager::show("create room succ: " + name);
    cancelWatchdog();
    m_pendingCreate.clear();
    m_createAttempts = 0;
    ActionsContainer::onRoomCreated.raise(name);
  };
  h.onCreateRoomFailed = [this](const realtime::CreateFailed& failed) {
    m_pendingCreate.clear();
    // Only a taken name is worth another draw; any other failure, or running out of attempts,
    // abandons the request.
    if (failed.code == "exists" && ++m_createAttempts <= kCreateAttempts) {
      createPrivateRoom();
      return;
    }
    m_createAttempts = 0;
    LogManager::show("faile to create room try again");
    cancelRequest();
  };
  h.onJoinedRoom = [this](const realtime::Joined& joined) {
    LogManager::show("join room name: " + joined.name);
    cancelWatchdog();
    myRealtimeViewId = 0;
    m_ownerOfView.clear();
    clearSlots();
    // Objects already in the room are recorded before the player's own is requested, so calls made
    // on them pass the owner check in onRpc.
    for (const realtime::ObjectInfo& object : joined.objects) onObject(object);
    armWatchdog();  // until the player's own object exists
    m_client->instantiate(kPlayerPrefab);
  };
  h.onJoinRoomFailed = [this](const realtime::JoinFailed& failed) {
    LogManager::show("Join Room Fail: " + failed.message);
    cancelWatchdog();
    ActionsContainer::onJoinRoomFailed.raise(failed.message);
  };
  h.onLeftRoom = [this] {
    // Back on the master server; the lobby stays joined.
    lobbyRooms.clear();
    clearSlots();
  };
  h.onPlayerEntered = [this](const realtime::PlayerInfo& player) {
    LogManager::show("player entered: " + std::to_string(player.actor) + " " + player.nickname);
    // The host announces itself again so the newcomer's waiting window
    // starts from what is left now, not from when the room was made.
    if (isCreator && myRealtimeViewId != 0 && isMasterClient()) {
      RemotePlayersInfo* mine = slotOf(myRealtimeViewId);
      if (mine) {
        RemotePlayersInfo info = *mine;
        // The slot's match count and departure flag are wiped because a newcomer builds its slot
        // from this record. Devices that already know the host take only waitSeconds from it.
        info.noOfCompleteGrid = 0;
        info.isLeftRoom = false;
        info.waitSeconds = hostWaitSeconds ? hostWaitSeconds() : 0;
        sendOwn("sendData", io::toJson(info), true);
      }
    }
  };
  h.onPlayerLeft = [this](const realtime::PlayerLeft& left) {
    LogManager::show("player left: " + left.nickname);
    // The views go now, so the player count is right at once; the delayed check then finds slots
    // without an object and announces them.
    for (int view : left.destroyed) m_ownerOfView.erase(view);
    // Each departure its own check, a second later.
    static int s_checks = 0;
    invoke("checkRemainingPlayers" + std::to_string(++s_checks), kDepartureCheckSeconds,
           [this] { checkRemainingPlayers(); });
  };
  h.onMasterChanged = [this](int actor) { masterChanged(actor); };
  h.onInstantiated = [this](const realtime::ObjectInfo& object) { onObject(object); };
  h.onRpc = [this](const realtime::Rpc& call) { onRpc(call); };
  h.onError = [](const realtime::Error& error) {
    io::logWarning("online", "realtime error", {{"code", error.code}, {"message", error.message}});
  };
}

// Records the owner of every player object, but goes on only for the local player's first one. The
// announcement does not fill a slot here: the local slot, like the others, is filled by
// registerPlayer when the sendData call arrives through onRpc.
void RealtimeManager::onObject(const realtime::ObjectInfo& object) {
  if (object.prefab != kPlayerPrefab) return;
  m_ownerOfView[object.view_id] = object.owner;
  if (object.owner != m_client->actorNumber() || myRealtimeViewId != 0) return;
  // The local player's object has started: announce the player.
  cancelWatchdog();
  myRealtimeViewId = object.view_id;
  RemotePlayersInfo info;
  info.playerID = object.view_id;
  info.isMy = true;
  info.isMasterPlayer = m_client->isMasterClient();
  if (DataController* state = data()) {
    info.playerName = state->userName;
    info.avatarId = state->currentPhoto;
  }
  // An explicit nickname overrides the stored name, and the truncation below applies to whichever
  // was chosen.
  if (!nickname.empty()) info.playerName = nickname;
  info.playerName = online::truncateName(info.playerName);
  if (isCreator && hostWaitSeconds) info.waitSeconds = hostWaitSeconds();
  const std::string json = io::toJson(info);
  LogManager::show("Json: " + json);
  sendOwn("sendData", json, true);
  ActionsContainer::onJoinRoomSuccess.raise();
}

void RealtimeManager::sendOwn(const std::string& method, const std::string& arg, bool keep) {
  // Without an own object there is nothing to address the call to, so it is dropped silently.
  if (myRealtimeViewId == 0) return;
  m_client->rpc(
      myRealtimeViewId, method, arg,
      keep ? realtime::RealtimeClient::Caching::keep : realtime::RealtimeClient::Caching::live);
}

// The outgoing half of the match protocol. Progress and finish are sent live rather than kept,
// since they concern only the match being played.
void RealtimeManager::subscribeTriggers() {
  m_triggers += ActionsContainer::onReadyToStartGame.subscribe([this] { startGame(); });
  m_triggers += ActionsContainer::onSendUpdateMyProgress.subscribe([this](int found) {
    sendOwn("playerProgress", io::toJson(PlayerGameProgress{myRealtimeViewId, found, false}),
            false);
  });
  m_triggers += ActionsContainer::onSendGameFinish.subscribe([this] {
    sendOwn("remoteGameComplete", io::toJson(PlayerGameProgress{myRealtimeViewId, 0, true}), false);
  });
  m_triggers += ActionsContainer::onSendPlayAgainAction.subscribe(
      [this] { sendOwn("sendPlayAgain", "", false); });
}

void RealtimeManager::startGame() {
  // Every device may receive the start event, but only the master draws, so the room gets one
  // puzzle.
  if (!isMasterClient() || m_ownerOfView.empty()) return;
  BackendPort* backend = BackendPort::instance();
  if (!backend) return;
  const auto& levels = backend->gameJson().levels_info;
  const int drawn = online::drawMatchPosition(
      static_cast<int>(levels.size()),
      [](int low, int high) { return io::Random::instance().range(low, high); });
  // The draw may land on a bonus level, in which case another position is taken. A negative
  // position means there is no level to play, and the match does not start.
  const int position = online::matchLevelPosition(levels, drawn);
  LogManager::show("Rnd Level: " + std::to_string(drawn));
  if (position < 0) return;
  if (position != drawn)
    LogManager::show("Rnd lvl is bonus lvl, took: " + std::to_string(position));
  const std::string json = io::toJson(levels[position]);
  // One call per player object, all with the same puzzle; each device starts
  // on the call addressed to its own object. Kept, so each replaces the last
  // match's puzzle in the room's cache.
  for (const auto& [view, owner] : m_ownerOfView) {
    m_client->rpc(view, "sendQueDatas", json, realtime::RealtimeClient::Caching::keep);
  }
}

// ---- The match protocol, received ------------------------------------------------------

void RealtimeManager::onRpc(const realtime::Rpc& call) {
  auto owner = m_ownerOfView.find(call.view_id);
  if (owner == m_ownerOfView.end()) return;
  const bool fromOwner = owner->second == call.sender;
  const bool fromMaster = call.sender == m_client->masterActor();
  if (call.method == "sendData") {
    if (fromOwner) registerPlayer(call.view_id, call.arg);
  } else if (call.method == "sendQueDatas") {
    if (fromMaster) receivePuzzle(call.view_id, call.arg);
  } else if (call.method == "playerProgress") {
    if (fromOwner) receiveProgress(call.view_id, call.arg, false);
  } else if (call.method == "remoteGameComplete") {
    if (fromOwner) receiveProgress(call.view_id, call.arg, true);
  } else if (call.method == "sendPlayAgain") {
    if (fromOwner && fromMaster) ActionsContainer::onReplayNewGame.raise();
  }
}

void RealtimeManager::registerPlayer(int viewId, const std::string& json) {
  LogManager::show("RPC received: " + json);
  RemotePlayersInfo received;
  if (!io::fromJson(json, received)) return;
  // The record speaks for the object it was called on, whatever it claims.
  received.playerID = viewId;
  // onRpc has already found this view in the map, so the lookup cannot insert a new entry.
  const bool host = m_ownerOfView[viewId] == m_client->masterActor();
  // Turns the remaining seconds into an end time on this device's clock: 45 s received at 100
  // gives 145. The creator skips this because it owns the window, and a record with 0 seconds
  // leaves a known end untouched.
  if (host && !isCreator && received.waitSeconds > 0) {
    m_waitEndsAt = engine().clock().realtime() + received.waitSeconds;
  }
  if (slotOf(viewId)) return;  // announced already (a repeat carries only the window)
  // Host and own-player flags are worked out here instead of copied, because isMy is true in every
  // sender's record and would mark each player as the local one.
  RemotePlayersInfo info;
  info.playerID = viewId;
  info.isMasterPlayer = host;
  info.playerName = online::truncateName(received.playerName);
  info.avatarId = received.avatarId;
  info.isMy = viewId == myRealtimeViewId;
  info.waitSeconds = received.waitSeconds;
  for (RemotePlayersInfo& slot : players) {
    // Takes the first free slot, possibly that of a departed player; overwriting the whole record
    // also clears the old isLeftRoom.
    if (slot.playerID <= 0) {
      slot = info;
      break;
    }
  }
  ActionsContainer::onNewPlayerJoin.raise(viewId);
}

void RealtimeManager::receivePuzzle(int viewId, const std::string& json) {
  LevelData level;
  if (!io::fromJson(json, level)) return;
  DataController* state = data();
  if (!state) return;
  LogManager::show("Level ID Receive: " + std::to_string(level.level));
  if (viewId != myRealtimeViewId) return;  // each device starts on its own object's call
  // A new match: counts and the finish start over.
  for (RemotePlayersInfo& slot : players) slot.noOfCompleteGrid = 0;
  // Reopened before the level starts, otherwise progress and the finish of the new match would be
  // ignored as belonging to the last one.
  m_finishHandled = false;
  state->questionBank = std::move(level);
  state->gamemode = GameMode::Online;
  state->gametype = GameType::Verbora;
  state->onLevelSelected();
}

void RealtimeManager::receiveProgress(int viewId, const std::string& json, bool finish) {
  PlayerGameProgress progress;
  if (!io::fromJson(json, progress)) return;
  progress.playerID = viewId;  // a player reports only for its own object
  RemotePlayersInfo* slot = slotOf(progress.playerID);
  if (!finish) {
    if (!slot || m_finishHandled) return;
    // The stored count never falls: with 4 in the slot, a message carrying 3 leaves 4. The event
    // still passes on the message's own value.
    slot->noOfCompleteGrid = std::max(slot->noOfCompleteGrid, progress.value);
    ActionsContainer::onPlayerProgressReceived.raise(progress);
    return;
  }
  if (m_finishHandled) return;  // only the first finish of a match counts
  // Set before the event is raised, so a finish arriving while listeners react is ignored too. It
  // stays set until the next puzzle arrives or the slots are cleared.
  m_finishHandled = true;
  progress.isGameFinish = true;
  ActionsContainer::onGameFinishReceived.raise(progress);
}

}  // namespace verbora
