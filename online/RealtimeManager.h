#pragma once
// RealtimeManager: the game's one connection to verbora-realtime. It owns a
// RealtimeClient and polls it every frame, keeps the lobby's room names,
// creates a private room under a drawn six-digit code or joins one by its
// code, and carries the match protocol: every player's networked object
// ("RemotePlayer") with its five remote calls (sendData, sendQueDatas,
// playerProgress, remoteGameComplete, sendPlayAgain). Every outcome becomes
// an ActionsContainer event; the four player slots (`players`) are what the
// friends, game and result screens read.
//
// Each request arms a 20 s watchdog; a request without an answer in time,
// or one made while the service cannot be reached, is abandoned with the
// toast "Currently not available" and onRequestAbandoned(). A connection
// that drops by itself is opened again after 1 s, doubling to 30 s; the
// room it was in is gone by then (the server counts a drop as leaving), so
// the slots are cleared and onRequestAbandoned() sends the friends screen
// back. The host flag follows the server's master_changed, so Play Again
// moves to the new master when the host leaves. Only the first finish
// message of a match is handed on (the room's single order makes "first"
// the same on every device). A drawn room code the server already knows
// (`exists`) is drawn again, a few times, instead of leaving the overlay up.
//
// Pause and resume follow the engine's application pause: the moment the
// game goes out of sight is kept (`pauseStartTime`, on the calendar clock,
// so that a machine asleep in between counts), and a return after 60 s or
// more raises onAwayTooLong(), which sends a waiting room back and leaves
// it. A running match is left alone: on the desktop the connection lives on
// while the window is minimised, so the player is still in the race.
//
// A join that the service redirects to another node (rooms spread over
// several nodes) is followed by the client library; the connection then
// stays on that node until it drops. A dropped connection is opened again
// on the configured address, never on the node of the lost room: that room
// is gone with the connection, and the node may be what failed.
//
// Kept across scenes with the other services; the first one created is
// Instance(). Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "online/RemotePlayersInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace verbora::io {
class Prefs;
}
namespace verbora::realtime {
class RealtimeClient;
struct ObjectInfo;
struct Rpc;
}  // namespace verbora::realtime

namespace verbora {

class RealtimeManager : public engine::Component {
 public:
  static constexpr int kSlots = 4;
  static constexpr double kWatchdogSeconds = 20.0;
  static constexpr double kDepartureCheckSeconds = 1.0;
  static constexpr double kFirstReconnectSeconds = 1.0;
  static constexpr double kLongestReconnectSeconds = 30.0;
  static constexpr int kCreateAttempts = 5;
  // A return from the background after this long gives up the waiting room.
  static constexpr std::int64_t kAwayLimitSeconds = 60;
  static constexpr const char* kPlayerPrefab = "RemotePlayer";
  // The stored setting that, when set, overrides the remote configuration's address.
  static constexpr const char* kUrlSettingKey = "realtimeUrl";
  // The remote configuration's key with the service's address.
  static constexpr const char* kUrlConfigKey = "realtime_url";
  static constexpr const char* kUnavailableToast = "Currently not available";

  explicit RealtimeManager(io::Prefs& prefs);
  RealtimeManager();
  ~RealtimeManager() override;

  // The first RealtimeManager created, or null.
  static RealtimeManager* Instance();

  // Raised when a request is abandoned (no answer, no service) and when the
  // room is lost, so the friends screen goes back to its main options.
  static engine::Event<>& onRequestAbandoned();
  // Raised when the host leaves while the home scene is shown.
  static engine::Event<>& onHostLeft();
  // Raised after the room's master changed (the host left); the slots'
  // host flags have moved already.
  static engine::Event<>& onMasterChanged();
  // Raised on resuming after kAwayLimitSeconds or more in the background.
  static engine::Event<>& onAwayTooLong();

  // ---- State the screens read -----------------------------------------------
  bool isConnected = false;
  bool isJoinLobby = false;
  double maxSecondToWaitForResponce = kWatchdogSeconds;
  int myRealtimeViewId = 0;
  // When the game last went to the background (Unix seconds); the creation
  // time until then.
  std::int64_t pauseStartTime = 0;
  std::vector<std::string> lobbyRooms;
  std::array<RemotePlayersInfo, kSlots> players{};
  // Set by the friends screen: this device creates the room (the host).
  bool isCreator = false;
  // The host's waiting window, whole seconds remaining when last set; its
  // end on this device's engine clock is waitingEnd().
  std::function<int()> hostWaitSeconds;  // asked when the host announces itself
  // The address (ws://host:port/); the stored setting, then the remote
  // configuration, then VERBORA_REALTIME_URL decide when it is left empty.
  std::string serviceUrl;
  std::string deviceId;  // the player's identity towards the service
  std::string nickname;  // DataController's name unless set

  // ---- Operations -------------------------------------------------------------
  void connect_realtime();
  void onJoinLobby();
  // Creates a private room under `roomName` (drawn again on `exists`).
  void OnCreateRoom(const std::string& roomName);
  // Draws a code and creates the room.
  void createPrivateRoom();
  void JoinRoom(const std::string& joinRoomName);
  void onLeaveRoom();
  void onDisconnectUser();
  int getNumberOfPlayersCount() const;
  bool duplicateRoomInLobby(const std::string& name) const;
  bool isMasterClient() const;
  bool isInRoom() const;
  std::string roomName() const;
  void cancelRequest();
  void checkRemainingPlayers();
  // The application went to the background (true) or came back (false).
  void OnApplicationPause(bool pause);

  // The host's match start: draws one puzzle and sends it on every player object.
  void startGame();
  // Seconds left of the waiting window as last announced, counted down on the engine clock.
  int waitingSecondsLeft() const;
  // Whether the host's waiting window has arrived since entering the room.
  bool waitingWindowKnown() const { return m_waitEndsAt > 0; }
  // The slot of `playerID`, or null.
  RemotePlayersInfo* slotOf(int playerID);
  // Whether the finish of the current match has been handed on.
  bool matchFinished() const { return m_finishHandled; }

  // The effective address: setting, remote configuration, environment.
  std::string resolvedUrl() const;

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void bindClient();
  void armWatchdog();
  void cancelWatchdog();
  bool ensureConnected();
  void onConnected();
  void onDropped(const std::string& cause);
  void reconnect();
  void onObject(const realtime::ObjectInfo& object);
  void onRpc(const realtime::Rpc& call);
  void registerPlayer(int viewId, const std::string& json);
  void receivePuzzle(int viewId, const std::string& json);
  void receiveProgress(int viewId, const std::string& json, bool finish);
  void masterChanged(int actor);
  void clearSlots();
  void sendOwn(const std::string& method, const std::string& arg, bool keep);
  void subscribeTriggers();

  io::Prefs& m_prefs;
  std::unique_ptr<realtime::RealtimeClient> m_client;
  engine::SubscriptionSet m_triggers;
  std::map<int, int> m_ownerOfView;  // view id -> actor, players' objects only
  std::string m_configUrl;
  std::string m_pendingCreate;
  int m_createAttempts = 0;
  bool m_wantConnection = false;
  bool m_leaving = false;
  bool m_finishHandled = false;
  double m_reconnectDelay = kFirstReconnectSeconds;
  double m_waitEndsAt = 0;
  int m_scene = -1;  // engine realtime when the waiting window ends
};

}  // namespace verbora
