// Two nodes sharing one room registry in Redis. Runs when
// VERBORA_TEST_REDIS_URL names a Redis server (scripts/start-services sets
// it), and skips with a message otherwise.

#include "tests/realtime/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sys/wait.h>

namespace verbora::realtime::test {
namespace {

std::string redisUrl() {
  const char* url = std::getenv("VERBORA_TEST_REDIS_URL");
  return url ? url : "";
}

// A code unlikely to be left over from an earlier run against the same Redis.
std::string freshCode() {
  std::random_device device;
  return std::to_string(std::uniform_int_distribution<int>(100000, 999998)(device));
}

TEST(RedisTest, TwoNodesShareTheRoomRegistry) {
  if (redisUrl().empty()) GTEST_SKIP() << "VERBORA_TEST_REDIS_URL is not set";
  RealtimeProcess first({"--redis", redisUrl()});
  RealtimeProcess second({"--redis", redisUrl()});
  std::string code = freshCode();

  Player host(first.url(), "Ann");
  createRoom(host, code);
  Player rival(second.url(), "Bob");
  // The other node will not make a second room under a code in use...
  ASSERT_TRUE(rival.client.createRoom(code));
  EXPECT_EQ(rival.waitFor("create_failed"), "create_failed exists Room already exists");
  // ...and sends a joiner to the node that holds the room: the client moves
  // there by itself and joins.
  Player guest(second.url(), "Cid");
  EXPECT_EQ(joinRoom(guest, code), "joined " + code + " actor=2 master=1 players=2 objects=0");
  EXPECT_EQ(host.waitFor("player_entered"), "player_entered 2 Cid");
  EXPECT_EQ(guest.eventsFrom(0, "connected").size(), 1u);  // the move is not a new connection to the game
  EXPECT_TRUE(guest.eventsFrom(0, "disconnected").empty());

  // Once the room is empty the code is free on every node.
  host.client.leaveRoom();
  host.waitFor("left_room");
  guest.client.leaveRoom();
  guest.waitFor("left_room");
  // The release reaches Redis a moment after the room closes.
  Player later(second.url(), "Dee");
  std::string outcome;
  ASSERT_TRUE(later.waitUntil(
      [&] {
        later.client.createRoom(code);
        outcome = later.waitFor("");
        return outcome.starts_with("room_created");
      },
      "the code is free on the other node"));
  EXPECT_EQ(later.waitFor("joined"), "joined " + code + " actor=1 master=1 players=1 objects=0");
}

TEST(RedisTest, ANodeWithoutRedisRefusesToStart) {
  if (redisUrl().empty()) GTEST_SKIP() << "VERBORA_TEST_REDIS_URL is not set";
  std::string binary = std::string(VERBORA_BIN_DIR) + "/verbora-realtime";
  std::string command = binary + " --port 0 --redis redis://127.0.0.1:1 >/dev/null 2>&1";
  int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace verbora::realtime::test
