// Two nodes sharing one room registry in Redis. Runs when
// VERBORA_TEST_REDIS_URL names a Redis server (scripts/start-services sets
// it), and skips with a message otherwise.

#include "tests/realtime/StallingProxy.h"
#include "tests/realtime/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>

namespace verbora::realtime::test {
namespace {

std::string redisUrl() {
  const char* url = std::getenv("VERBORA_TEST_REDIS_URL");
  return url ? url : "";
}

// Room attempts without the guessing bound: these tests retry on purpose.
std::vector<std::string> nodeArguments(const std::string& redis,
                                       std::vector<std::string> more = {}) {
  std::vector<std::string> arguments = {"--redis",
                                        redis,
                                        "--join-burst",
                                        "100000",
                                        "--join-rate",
                                        "100000",
                                        "--address-join-burst",
                                        "100000",
                                        "--address-join-rate",
                                        "100000"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

int portOf(const std::string& url) { return std::atoi(url.substr(url.rfind(':') + 1).c_str()); }

// A code unlikely to be left over from an earlier run against the same Redis.
std::string freshCode() {
  std::random_device device;
  return std::to_string(std::uniform_int_distribution<int>(100000, 999998)(device));
}

TEST(RedisTest, TwoNodesShareTheRoomRegistry) {
  if (redisUrl().empty()) GTEST_SKIP() << "VERBORA_TEST_REDIS_URL is not set";
  RealtimeProcess first(nodeArguments(redisUrl()));
  RealtimeProcess second(nodeArguments(redisUrl()));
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
  EXPECT_EQ(guest.eventsFrom(0, "connected").size(),
            1u);  // the move is not a new connection to the game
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

TEST(RedisTest, ClaimsOutliveTheirExpiryWhileTheRoomLives) {
  if (redisUrl().empty()) GTEST_SKIP() << "VERBORA_TEST_REDIS_URL is not set";
  // Claims expire after 3 s unless renewed; the room lives longer.
  RealtimeProcess first(nodeArguments(redisUrl(), {"--claim-seconds", "3"}));
  RealtimeProcess second(nodeArguments(redisUrl(), {"--claim-seconds", "3"}));
  std::string code = freshCode();
  Player host(first.url(), "Ann");
  createRoom(host, code);
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(4500);
  while (std::chrono::steady_clock::now() < until)
    host.client.pollFor(std::chrono::milliseconds(50));

  Player rival(second.url(), "Bob");
  ASSERT_TRUE(rival.client.createRoom(code));
  EXPECT_EQ(rival.waitFor("create_failed"), "create_failed exists Room already exists");
  Player guest(second.url(), "Cid");
  EXPECT_EQ(joinRoom(guest, code), "joined " + code + " actor=2 master=1 players=2 objects=0");
}

TEST(RedisTest, ANodeRestartedAfterACrashLetsGoOfItsDeadRooms) {
  if (redisUrl().empty()) GTEST_SKIP() << "VERBORA_TEST_REDIS_URL is not set";
  std::string code = freshCode();
  auto crashing = std::make_unique<RealtimeProcess>(nodeArguments(redisUrl()));
  int port = crashing->port();
  {
    Player host(crashing->url(), "Ann");
    createRoom(host, code);
    crashing->kill();  // no release reaches Redis
  }
  // The same node again, on the same address.
  RealtimeProcess restarted(nodeArguments(redisUrl(), {"--port", std::to_string(port)}));
  ASSERT_EQ(restarted.port(), port);
  RealtimeProcess other(nodeArguments(redisUrl()));
  Player player(other.url(), "Bob");
  EXPECT_EQ(createRoom(player, code), "joined " + code + " actor=1 master=1 players=1 objects=0");
  Player joiner(restarted.url(), "Cid");
  // The restarted node sends a joiner to where the room lives now.
  EXPECT_EQ(joinRoom(joiner, code), "joined " + code + " actor=2 master=1 players=2 objects=0");
}

TEST(RedisTest, AStalledRedisIsAnsweredAtOnceAndNotOneLookUpAtATime) {
  if (redisUrl().empty()) GTEST_SKIP() << "VERBORA_TEST_REDIS_URL is not set";
  StallingProxy proxy(portOf(redisUrl()));
  RealtimeProcess node(nodeArguments("redis://127.0.0.1:" + std::to_string(proxy.port()),
                                     {"--redis-timeout-ms", "2000"}));
  std::string code = freshCode();
  Player host(node.url(), "Ann");
  createRoom(host, code);

  proxy.setStalled(true);
  // Twenty look-ups at once. Behind 2 s time-outs taken one after another
  // they would outlast the watchdog; with the breaker only the first waits.
  std::vector<std::unique_ptr<Player>> guessers;
  for (int i = 0; i < 20; ++i) {
    guessers.push_back(std::make_unique<Player>(node.url(), "G" + std::to_string(i)));
    guessers.back()->client.joinRoom(std::to_string(100000 + i));
  }
  std::vector<Player*> all;
  for (auto& guesser : guessers) all.push_back(guesser.get());
  ASSERT_TRUE(waitAll(
      all,
      [&] {
        for (auto& guesser : guessers) {
          if (guesser->eventsFrom(0, "join_failed").empty()) return false;
        }
        return true;
      },
      "every look-up answered"));
  for (auto& guesser : guessers) {
    EXPECT_EQ(guesser->eventsFrom(0, "join_failed").front(),
              "join_failed unavailable Service unavailable, try again");
  }
  Player creator(node.url(), "Dee");
  ASSERT_TRUE(creator.client.createRoom(freshCode()));
  EXPECT_EQ(creator.waitFor("create_failed"),
            "create_failed unavailable Service unavailable, try again");
  // The room this node holds is still served without Redis.
  Player guest(node.url(), "Eve");
  EXPECT_EQ(joinRoom(guest, code), "joined " + code + " actor=2 master=1 players=2 objects=0");

  // Once Redis answers again, so does the node.
  proxy.setStalled(false);
  std::string outcome;
  ASSERT_TRUE(creator.waitUntil(
      [&] {
        creator.client.createRoom(freshCode());
        outcome = creator.waitFor("");
        while (outcome.starts_with("create_failed") == false &&
               outcome.starts_with("joined") == false && !outcome.empty()) {
          outcome = creator.waitFor("");
        }
        if (!outcome.starts_with("joined"))
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return outcome.starts_with("joined");
      },
      "rooms can be created again"));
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
