// Two verbora-realtime nodes on one Redis behind the balancer's WebSocket
// entry, as `./verbora cluster up` runs them: the game has one address for
// both, a room lives on the node that made it, and a player the balancer
// hands to the other node is sent to the room's node and joins.

#include "tests/cluster/Balancer.h"
#include "tests/realtime/TestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace verbora::cluster::test {
namespace {

using realtime::test::Player;
using realtime::test::RealtimeProcess;

TEST(RealtimeBalancerTest, APlayerLandingOnTheOtherNodeIsSentToTheRoomAndJoins) {
  if (Balancer::program().empty())
    GTEST_SKIP() << "haproxy is not installed (scripts/install-deps installs it); skipped";
  const char* redis = std::getenv("VERBORA_TEST_REDIS_URL");
  if (!redis || !*redis) GTEST_SKIP() << "VERBORA_TEST_REDIS_URL is not set; skipped";
  RealtimeProcess first({"--redis", redis});
  RealtimeProcess second({"--redis", redis});
  ASSERT_NE(first.port(), 0);
  ASSERT_NE(second.port(), 0);
  testsupport::TempFolder folder("verbora-cluster-rt");
  Balancer balancer(folder.path(), Balancer::Nodes{0, 0, first.port(), second.port()});
  ASSERT_NE(balancer.port(), 0) << balancer.error();

  // A code unlikely to be left over from an earlier run against the same Redis.
  std::random_device device;
  const std::string code =
      std::to_string(std::uniform_int_distribution<int>(100000, 999998)(device));
  Player host(balancer.realtimeUrl(), "Ann");
  ASSERT_FALSE(realtime::test::createRoom(host, code).empty());
  // The entry hands each new connection to the node with fewer: with the
  // host's open on one node, the guest's goes to the other, which does not
  // hold the room.
  Player guest(balancer.realtimeUrl(), "Cid");
  EXPECT_EQ(realtime::test::joinRoom(guest, code),
            "joined " + code + " actor=2 master=1 players=2 objects=0");
  EXPECT_EQ(host.waitFor("player_entered"), "player_entered 2 Cid");
  EXPECT_TRUE(guest.eventsFrom(0, "disconnected").empty()) << "the move is not a disconnection";
}

}  // namespace
}  // namespace verbora::cluster::test
