/*
 * Starts the realtime server as a child process and drives scripted clients against it. Client
 * callbacks turn what arrives into short texts in `events`, and the waits are loops that test a
 * condition, check a deadline and poll the client again. waitFor moves a cursor through the
 * events, while the other waits leave it alone. Failures are reported to GoogleTest instead of
 * thrown, so a test carries on with a 0, false or empty result.
 */
#include "tests/realtime/TestSupport.h"

#include "tests/support/ListeningPort.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace verbora::realtime::test {

RealtimeProcess::RealtimeProcess(std::vector<std::string> arguments) {
  std::string binary = std::string(VERBORA_BIN_DIR) + "/verbora-realtime";
  // The binary and the fixed options go in front, so the caller's arguments come last on the
  // command line. The system picks the port, which is then read from the child's output.
  arguments.insert(arguments.begin(),
                   {binary, "--port", "0", "--host", "127.0.0.1", "--threads", "2"});
  if (!m_child.start(arguments, testsupport::Redirect::pipe())) {
    ADD_FAILURE() << m_child.error();
    return;
  }
  std::string line;
  m_port = testsupport::readListeningPort(m_child, std::chrono::seconds(30), &line);
  if (m_port == 0) ADD_FAILURE() << "verbora-realtime did not start; first output: " << line;
}

// Also returns -1 when the child is no longer running, so the destructor can call this after a
// test has already ended the process itself.
int RealtimeProcess::terminate() {
  if (!m_child.isRunning()) return -1;
  std::optional<testsupport::Exit> exit = m_child.stop(std::chrono::seconds(20));
  return exit ? exit->status() : -1;
}

RealtimeProcess::~RealtimeProcess() { terminate(); }

Player::Player(const std::string& url, const std::string& nickname, const std::string& userId) {
  auto& on = client.handlers;
  // Each handler keeps a copy of `add`, which holds `this`, so a Player must stay at one address
  // for as long as its client can call back.
  auto add = [this](std::string text) { events.push_back(std::move(text)); };
  on.onFrame = [this](const std::string& frame) { frames += frame; };
  on.onConnected = [add] { add("connected"); };
  on.onDisconnected = [add](const std::string& cause) { add("disconnected " + cause); };
  on.onRoomList = [add](const std::vector<RoomEntry>& rooms) {
    std::string text = "room_list";
    // A removed room gets a minus and a present one a plus, as in "room_list 123+ 456-".
    for (const RoomEntry& room : rooms) text += " " + room.name + (room.removed ? "-" : "+");
    add(text);
  };
  on.onRoomCreated = [add](const std::string& name) { add("room_created " + name); };
  on.onCreateRoomFailed = [add](const CreateFailed& failed) {
    add("create_failed " + failed.code + " " + failed.message);
  };
  on.onJoinedRoom = [add](const Joined& joined) {
    add("joined " + joined.name + " actor=" + std::to_string(joined.actor) + " master=" +
        std::to_string(joined.master) + " players=" + std::to_string(joined.players.size()) +
        " objects=" + std::to_string(joined.objects.size()));
  };
  on.onJoinRoomFailed = [add](const JoinFailed& failed) {
    add("join_failed " + failed.code + " " + failed.message +
        (failed.node_url.empty() ? "" : " " + failed.node_url));
  };
  on.onLeftRoom = [add] { add("left_room"); };
  on.onPlayerEntered = [add](const PlayerInfo& player) {
    add("player_entered " + std::to_string(player.actor) + " " + player.nickname);
  };
  on.onPlayerLeft = [add](const PlayerLeft& left) {
    std::string text = "player_left " + std::to_string(left.actor);
    for (int viewId : left.destroyed) text += " destroyed=" + std::to_string(viewId);
    add(text);
  };
  on.onMasterChanged = [add](int actor) { add("master_changed " + std::to_string(actor)); };
  on.onInstantiated = [add](const ObjectInfo& object) {
    add("instantiated " + std::to_string(object.view_id) + " " + object.prefab +
        " owner=" + std::to_string(object.owner));
  };
  on.onRpc = [add](const Rpc& call) {
    add("rpc " + std::to_string(call.view_id) + " " + call.method + " " + call.arg +
        " from=" + std::to_string(call.sender));
  };
  on.onPong = [add](std::int64_t seq) { add("pong " + std::to_string(seq)); };
  on.onError = [add](const Error& error) { add("error " + error.code); };
  // An empty userId becomes one derived from the nickname: "Ann" connects as "device-Ann". Players
  // that share a nickname therefore need explicit ids to be told apart.
  EXPECT_TRUE(client.connect(url, userId.empty() ? "device-" + nickname : userId, nickname));
  waitFor("connected");
}

std::string Player::waitFor(const std::string& prefix) {
  auto deadline = std::chrono::steady_clock::now() + kWatchdog;
  for (;;) {
    for (; m_consumed < events.size(); ++m_consumed) {
      // Events passed over are consumed too. With "room_list" and then "joined 12" recorded,
      // waiting for "joined" returns the second, and a later wait for "room_list" needs a new one.
      // Events recorded before the call still count if the cursor has not reached them.
      if (events[m_consumed].starts_with(prefix)) return events[m_consumed++];
    }
    // The deadline is checked after the scan, so an event brought in by the last poll is still
    // found.
    if (std::chrono::steady_clock::now() >= deadline) break;
    client.pollFor(std::chrono::milliseconds(20));
  }
  ADD_FAILURE() << "no event \"" << prefix << "\" within the watchdog; last event: "
                << (events.empty() ? "(none)" : events.back().substr(0, 160));
  return {};
}

bool Player::waitUntil(const std::function<bool()>& ready, const std::string& what) {
  auto deadline = std::chrono::steady_clock::now() + kWatchdog;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ADD_FAILURE() << "watchdog: " << what;
      return false;
    }
    client.pollFor(std::chrono::milliseconds(20));
  }
  return true;
}

// Runs for the full 200 ms and reports no failure, which suits a test that checks that something
// did not arrive.
void Player::settle() {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (std::chrono::steady_clock::now() < until) client.pollFor(std::chrono::milliseconds(20));
}

std::vector<std::string> Player::eventsFrom(std::size_t from, const std::string& prefix) const {
  std::vector<std::string> matching;
  for (std::size_t i = from; i < events.size(); ++i) {
    if (events[i].starts_with(prefix)) matching.push_back(events[i]);
  }
  return matching;
}

bool waitAll(const std::vector<Player*>& players, const std::function<bool()>& ready,
             const std::string& what) {
  auto deadline = std::chrono::steady_clock::now() + kWatchdog;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ADD_FAILURE() << "watchdog: " << what;
      return false;
    }
    // The slices are short because players are polled one after another: with four of them a round
    // takes about 8 ms if nothing arrives.
    for (Player* player : players) player->client.pollFor(std::chrono::milliseconds(2));
  }
  return true;
}

std::string createRoom(Player& player, const std::string& code, RoomOptions options) {
  EXPECT_TRUE(player.client.createRoom(code, options));
  return player.waitFor("joined " + code);
}

// A refused join is recorded as "join_failed ...", which does not match the prefix, so the wait
// goes on until the watchdog fires. A test that expects a refusal should call the client directly.
std::string joinRoom(Player& player, const std::string& code) {
  player.client.joinRoom(code);
  return player.waitFor("joined " + code);
}

int makeObject(Player& player) {
  std::size_t from = player.events.size();
  std::string owner = " owner=" + std::to_string(player.client.actorNumber());
  EXPECT_TRUE(player.client.instantiate("Player"));
  std::string mine;
  player.waitUntil(
      [&] {
        for (const std::string& event : player.eventsFrom(from, "instantiated ")) {
          // Other players' objects may arrive in the meantime, so the owner decides. Matching at
          // the end of the text keeps " owner=1" from accepting " owner=11".
          if (event.ends_with(owner)) mine = event;
        }
        return !mine.empty();
      },
      "own object instantiated");
  // "instantiated " is 13 characters long, and atoi stops at the space after the number:
  // "instantiated 1001 Player owner=1" gives 1001.
  return mine.empty() ? 0 : std::atoi(mine.c_str() + 13);
}

}  // namespace verbora::realtime::test
