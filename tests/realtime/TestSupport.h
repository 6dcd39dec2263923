#pragma once
// Shared set-up for the realtime tests: the real verbora-realtime started on
// 127.0.0.1 port 0, and a scripted player on the client library that records
// every event and waits for one with a watchdog, so a missing event fails
// the test instead of hanging it.

#include "realtime/client/RealtimeClient.h"
#include "tests/support/ChildProcess.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace verbora::realtime::test {

constexpr auto kWatchdog = std::chrono::seconds(10);

// verbora-realtime as a child process.
class RealtimeProcess {
 public:
  // Starts the binary with `arguments` (port 0 added) and waits for its
  // "listening port=N" line; fails the test if it does not come.
  explicit RealtimeProcess(std::vector<std::string> arguments = {});
  ~RealtimeProcess();
  RealtimeProcess(const RealtimeProcess&) = delete;
  RealtimeProcess& operator=(const RealtimeProcess&) = delete;

  int port() const { return m_port; }
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(m_port) + "/"; }
  // Sends SIGTERM and waits for the exit; the exit status, -1 when it did
  // not end in time and had to be killed.
  int terminate();
  // Kills the process at once (SIGKILL), as a crash would.
  void kill() { m_child.kill(); }

 private:
  testsupport::ChildProcess m_child;
  int m_port = 0;
};

// One player: a client whose events land in `events` as short texts, such as
// "joined 123456 actor=1 master=1", "rpc 1001 sendData {..} from=1",
// "join_failed full Room is full".
class Player {
 public:
  Player(const std::string& url, const std::string& nickname, const std::string& userId = {});

  RealtimeClient client;
  std::vector<std::string> events;
  std::string frames;  // every frame received, concatenated

  // Polls until an event starting with `prefix` arrives after the ones already
  // consumed; returns it, or "" (and fails the test) when the watchdog fires.
  std::string waitFor(const std::string& prefix);
  // Polls until `ready()` holds; false (and a test failure) on the watchdog.
  bool waitUntil(const std::function<bool()>& ready, const std::string& what);
  // Polls briefly so that anything in flight arrives.
  void settle();
  // Every event from index `from` on that starts with `prefix`.
  std::vector<std::string> eventsFrom(std::size_t from, const std::string& prefix) const;

 private:
  std::size_t m_consumed = 0;
};

// Polls every player in turn until `ready()` holds; false (and a test
// failure) on the watchdog. Writes leave a client only while it is polled,
// so a test where several players talk polls them all.
bool waitAll(const std::vector<Player*>& players, const std::function<bool()>& ready,
             const std::string& what);

// Creates or joins `code`, waits until the player is in the room and
// returns the "joined ..." event ("" on failure).
std::string createRoom(Player& player, const std::string& code, RoomOptions options = {});
std::string joinRoom(Player& player, const std::string& code);
// Instantiates "Player" and returns its view id (0 on failure).
int makeObject(Player& player);

}  // namespace verbora::realtime::test
