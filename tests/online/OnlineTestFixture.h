/*
 * Everything on the client side advances inside pump() and run(): each turn runs one engine frame
 * and then polls the clients listed in `bare`. Callbacks raised on the way are stored as plain
 * data, the game's in `events` and a bare player's in `calls`, `view`, `actor` and `room`, and
 * tests wait on that data instead of on the network. A test gets its room either from the game
 * through hostRoom() or from a bare client, and joinBare() then adds further players to it. Both
 * sides reach the service through the address that RealtimeServer learns once its child process
 * has started.
 */
#pragma once
// Shared set-up for the online tests: the real verbora-realtime as a child
// process, players made of the bare client library (what each received is
// kept), and one game device, a RealtimeManager on a headless engine, with
// pumps that run its frames and poll the bare players under a watchdog.
#include "online/RealtimeManager.h"

#include "core/ActionsContainer.h"
#include "core/DataController.h"
#include "core/ErrorManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/gfx/SdlInput.h"
#include "engine/io/Clipboard.h"
#include "engine/io/Clock.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/OpenUrl.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "online/FriendsModeManager.h"
#include "online/FriendsScreen.h"
#include "online/SearchPlayer.h"
#include "realtime/client/RealtimeClient.h"
#include "services/NativeServices.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/ListeningPort.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace verbora::onlinetest {

using namespace std::chrono_literals;

// Owns one server process for its own lifetime. Arguments in `more` go after the standard ones,
// for example {"--redis", url} for a node that shares its rooms. A failed start is recorded as a
// test failure and leaves the port at 0; the constructor itself still returns, so the test body
// runs on.
class RealtimeServer {
 public:
  explicit RealtimeServer(int port = 0, std::vector<std::string> more = {}) {
    std::string binary = std::string(VERBORA_BIN_DIR) + "/verbora-realtime";
    std::vector<std::string> arguments = {
        binary, "--port", std::to_string(port), "--host", "127.0.0.1", "--threads", "1"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    if (!m_child.start(arguments, testsupport::Redirect::pipe())) {
      ADD_FAILURE() << m_child.error();
      return;
    }
    std::string line;
    // With port 0 requested the real port is not known beforehand, so it is read from the child's
    // output, for 30 seconds at most. The line read is kept for the failure message.
    m_port = testsupport::readListeningPort(m_child, std::chrono::seconds(30), &line);
    if (m_port == 0) ADD_FAILURE() << "verbora-realtime did not start: " << line;
  }
  ~RealtimeServer() { stop(); }
  void stop() {
    // The check lets the destructor follow an explicit stop().
    if (m_child.isRunning()) m_child.stop(std::chrono::seconds(10));
  }
  // Ends the process at once, as a crash would.
  void kill() { m_child.kill(); }
  int port() const { return m_port; }
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(m_port) + "/"; }

 private:
  testsupport::ChildProcess m_child;
  int m_port = 0;
};

// A player without a game: the bare client, with what it received.
struct BarePlayer {
  realtime::RealtimeClient client;
  std::vector<realtime::Rpc> calls;
  int view = 0;
  int actor = 0;
  std::string room;

  explicit BarePlayer(const std::string& url, const std::string& name) {
    // The handlers capture `this`, so a BarePlayer must stay at one address; the fixture holds
    // each in a unique_ptr for that reason. They are installed before connect() so that no early
    // callback is missed.
    client.handlers.onRpc = [this](const realtime::Rpc& call) { calls.push_back(call); };
    client.handlers.onInstantiated = [this](const realtime::ObjectInfo& object) {
      // Other players' objects are reported here too, so the owner is compared. Only the first
      // object of its own is kept, 0 meaning none yet.
      if (object.owner == client.actorNumber() && view == 0) view = object.view_id;
    };
    client.handlers.onJoinedRoom = [this](const realtime::Joined& joined) {
      room = joined.name;
      actor = joined.actor;
    };
    client.connect(url, "bare-" + name, name);
  }
  // Counts everything received since `calls` was last cleared. That includes the player's own
  // calls, which the room returns to their sender, and kept calls replayed on entering.
  int callsNamed(const std::string& method) const {
    int count = 0;
    for (const auto& call : calls) count += call.method == method;
    return count;
  }
  void announce(RemotePlayersInfo info) {
    // The call is addressed to the player's own object, so `view` must be set first. Being kept by
    // the room, it also reaches players who enter later.
    client.rpc(view, "sendData", io::toJson(info), realtime::RealtimeClient::Caching::keep);
  }
};

class RealtimeManagerTest : public ::testing::Test {
 protected:
  // The folder has to exist before Prefs opens its file, hence the comma expression. The body sets
  // the manager's service address before any test can connect, and subscribes to the events before
  // the first frame.
  RealtimeManagerTest()
      : m_folder(std::filesystem::temp_directory_path() /
                 ("verbora-online-" + std::to_string(::getpid()))),
        prefs((std::filesystem::create_directories(m_folder), m_folder / "prefs.sqlite")) {
    engine::Node& node = engine.createNode("Services");
    engine.keepAcrossScenes(node);
    data = &node.addComponent<DataController>(prefs);
    data->userName = "Hana";
    engine::Node& toast = engine.createNode("Toast");
    data->toastMsgObj = toast.handle();
    toastText = toast.addComponent<ui::Label>().handleAs<ui::Label>();
    data->toastMsgTxt = toastText;
    manager = &node.addComponent<RealtimeManager>(prefs);
    manager->serviceUrl = server.url();
    manager->deviceId = "device-online-test";
    record(ActionsContainer::onRoomCreated, "room_created");
    m_subs += ActionsContainer::onJoinRoomSuccess.subscribe([this] { events.push_back("joined"); });
    m_subs += ActionsContainer::onJoinRoomFailed.subscribe(
        [this](std::string m) { events.push_back("join_failed " + m); });
    record(ActionsContainer::onNewPlayerJoin, "new_player");
    record(ActionsContainer::onPlayerLeft, "player_left");
    record(ActionsContainer::onNoOfRemainsPlayer, "remains");
    m_subs += ActionsContainer::onGameFinishReceived.subscribe(
        [this](PlayerGameProgress p) { events.push_back("finish " + std::to_string(p.playerID)); });
    m_subs += ActionsContainer::onPlayerProgressReceived.subscribe([this](PlayerGameProgress p) {
      events.push_back("progress " + std::to_string(p.playerID) + " " + std::to_string(p.value));
    });
    m_subs += ActionsContainer::onReplayNewGame.subscribe([this] { events.push_back("replay"); });
    m_subs +=
        RealtimeManager::onRequestAbandoned().subscribe([this] { events.push_back("abandoned"); });
    engine.frame(1.0 / 60);
  }
  ~RealtimeManagerTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  template <class T>
  void record(engine::Event<T>& event, std::string name) {
    // `name` is captured by value because the handler outlives this call. The value follows after
    // a space, so onPlayerLeft with 1001 is stored as "player_left 1001".
    m_subs += event.subscribe([this, name](T value) {
      if constexpr (std::is_same_v<T, std::string>) {
        events.push_back(name + " " + value);
      } else {
        events.push_back(name + " " + std::to_string(value));
      }
    });
  }

  // Runs game frames and polls the bare players until `ready` holds (10 s at most).
  bool pump(const std::function<bool()>& ready, const std::string& what) {
    // The condition is tested after a frame, so at least one frame runs even when it already
    // holds. An old entry in `events` satisfies it at once; clear the list before waiting for a
    // repeat. A timeout records a failure and returns false, but does not end the test: the caller
    // must assert or return.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      engine.frame(1.0 / 60);
      for (BarePlayer* player : bare) player->client.poll();
      if (ready()) return true;
      std::this_thread::sleep_for(2ms);
    }
    ADD_FAILURE() << "timed out waiting for " << what;
    return false;
  }
  // Runs `seconds` of game time (and as much wall time) without a condition.
  void run(double seconds) {
    // run(3) makes 180 turns. Tests use it after a pump to show that nothing further happens, such
    // as a second "abandoned".
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      engine.frame(1.0 / 60);
      for (BarePlayer* player : bare) player->client.poll();
      std::this_thread::sleep_for(1ms);
    }
  }
  // Compares the whole entry, so an event with a value needs it here: "finish 2001", not "finish".
  bool has(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
  }
  // Matches the start of an entry, so "new_player" counts them whatever the id. A partial id
  // matches longer ones too: "finish 1" also counts "finish 1001".
  int count(const std::string& prefix) const {
    int n = 0;
    for (const auto& event : events) n += event.rfind(prefix, 0) == 0;
    return n;
  }

  // The game connects and creates a room; returns its code.
  std::string hostRoom() {
    // The role is set before connecting, and the room is requested only once the lobby is reached.
    // On a timeout the code returned is empty and the failure is already recorded.
    manager->isCreator = true;
    manager->connect_realtime();
    if (!pump([&] { return manager->isJoinLobby; }, "the lobby")) return {};
    manager->createPrivateRoom();
    if (!pump([&] { return has("joined"); }, "the room")) return {};
    return manager->roomName();
  }
  // Returns a player that is in the room and owns its object, ready for announce(). It must be in
  // `bare` before the first wait, or nothing would poll it. The waits are not checked here: after
  // a timeout the player is still returned, with `actor` or `view` at 0.
  BarePlayer& joinBare(const std::string& code, const std::string& name) {
    players.push_back(std::make_unique<BarePlayer>(server.url(), name));
    BarePlayer& player = *players.back();
    bare.push_back(&player);
    player.client.joinRoom(code);
    pump([&] { return player.actor != 0; }, name + " in the room");
    player.client.instantiate(RealtimeManager::kPlayerPrefab);
    pump([&] { return player.view != 0; }, name + "'s object");
    return player;
  }

  // Declared first, so the process is up before the constructor body asks for its address, and it
  // is stopped after the other members are gone.
  RealtimeServer server;
  std::filesystem::path m_folder;
  io::Prefs prefs;
  testsupport::FakeBackend backend;
  engine::Engine engine;
  DataController* data = nullptr;
  RealtimeManager* manager = nullptr;
  engine::ComponentHandle<ui::Label> toastText;
  std::vector<std::string> events;
  // Owns the players; `bare` holds plain pointers to them for polling. Growing this vector moves
  // only the unique_ptrs, so references returned by joinBare() stay valid.
  std::vector<std::unique_ptr<BarePlayer>> players;
  std::vector<BarePlayer*> bare;
  // Declared last and so destroyed first, while `events`, which the handlers write to, still
  // exists.
  engine::SubscriptionSet m_subs;
};

// The Vs Friend tab on the same device, driven through its own operations.
class FriendsScreenTest : public RealtimeManagerTest {
 protected:
  // The base constructor has already set up the manager and its services when the screen is built.
  // The error panel gets its two labels by hand, and the closing frame runs with the whole tab in
  // place.
  FriendsScreenTest() {
    engine::Node& errors = engine.createNode("Errors");
    errorPanel = &errors.addComponent<ErrorManager>();
    errorPanel->errorMsgTxt =
        errors.createChild("Msg").addComponent<ui::Label>().handleAs<ui::Label>();
    errorPanel->errorTitle =
        errors.createChild("Title").addComponent<ui::Label>().handleAs<ui::Label>();
    engine::Node& tab = engine.createNode("VsFriendTabPanel");
    friends = &buildFriendsScreen(tab, FriendsLook{});
    engine.frame(1.0 / 60);
  }
  std::string cardName(std::size_t i) const { return friends->otherPlayers[i]->userName; }
  // An empty handle counts as not shown, so a test can ask about a node that is not there.
  bool shown(const engine::NodeHandle& node) const { return node && node->activeSelf(); }

  ErrorManager* errorPanel = nullptr;
  FriendsModeManager* friends = nullptr;
};

}  // namespace verbora::onlinetest
