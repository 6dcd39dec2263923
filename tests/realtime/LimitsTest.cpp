// The per-connection bounds: a flood is rate-limited, a peer that stops
// reading is dropped instead of buffered without end.

#include "tests/realtime/TestSupport.h"

#include <gtest/gtest.h>

namespace verbora::realtime::test {
namespace {

TEST(LimitsTest, AFloodBeyondTheBurstIsRefusedFrameByFrame) {
  RealtimeProcess server({"--rate", "10", "--rate-burst", "20"});
  Player flooder(server.url(), "Ann");
  constexpr int kFrames = 100;
  for (int i = 0; i < kFrames; ++i) flooder.client.ping(i);
  auto count = [&](const std::string& prefix) { return flooder.eventsFrom(0, prefix).size(); };
  ASSERT_TRUE(
      flooder.waitUntil([&] { return count("pong") + count("error rate_limited") == kFrames; },
                        "every frame answered"));
  EXPECT_GE(count("error rate_limited"), 60u);
  EXPECT_GE(count("pong"), 19u);              // the burst, less the token hello took
  EXPECT_TRUE(flooder.client.isConnected());  // refused frames do not cost the connection
}

TEST(LimitsTest, APeerThatStopsReadingIsDropped) {
  RealtimeProcess server({"--rate", "100000", "--rate-burst", "100000", "--max-queued-bytes",
                          "1048576", "--room-cache-bytes", "1048576"});
  Player host(server.url(), "Ann");
  createRoom(host, "246802");
  int view = makeObject(host);
  Player sleeper(server.url(), "Bob");
  joinRoom(sleeper, "246802");  // and never polls again
  host.waitFor("player_entered");

  const std::string arg(60 * 1024, 'x');
  bool dropped = false;
  for (int i = 0; i < 1000 && !dropped; ++i) {
    host.client.rpc(view, "sendQueDatas", arg);
    host.client.pollFor(std::chrono::milliseconds(1));
    dropped = !host.eventsFrom(0, "player_left 2").empty();
  }
  if (!dropped) host.waitFor("player_left 2");
  EXPECT_TRUE(host.client.isConnected());
  EXPECT_EQ(host.client.players().size(), 1u);
}

TEST(LimitsTest, ABurstToAPeerThatReadsIsNotASlowPeer) {
  // A queue bound far below the burst: what decides is whether the peer
  // reads, not how many frames the server has waiting for it.
  RealtimeProcess server({"--rate", "100000", "--rate-burst", "100000", "--max-queued-frames", "16",
                          "--room-cache-limit", "16"});
  Player host(server.url(), "Ann");
  createRoom(host, "424242");
  int view = makeObject(host);
  Player guest(server.url(), "Bob");
  joinRoom(guest, "424242");
  host.waitFor("player_entered");
  constexpr int kCalls = 2000;
  for (int i = 0; i < kCalls; ++i)
    host.client.rpc(view, "playerProgress", R"({"value":)" + std::to_string(i) + "}");
  ASSERT_TRUE(waitAll(
      {&host, &guest},
      [&] {
        return guest.eventsFrom(0, "rpc").size() == kCalls ||
               !host.eventsFrom(0, "player_left").empty();
      },
      "the burst delivered"));
  EXPECT_EQ(guest.eventsFrom(0, "rpc").size(), static_cast<std::size_t>(kCalls));
  EXPECT_TRUE(host.eventsFrom(0, "player_left").empty());
  EXPECT_TRUE(guest.client.isInRoom());
}

TEST(LimitsTest, AQuietPeerIsKeptAliveByPings) {
  // Nothing to say for longer than the idle time: the server's pings, which
  // the client answers, keep the connection.
  RealtimeProcess server({"--idle-timeout", "2"});
  Player quiet(server.url(), "Ann");
  createRoom(quiet, "434343");
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until)
    quiet.client.pollFor(std::chrono::milliseconds(50));
  EXPECT_TRUE(quiet.client.isInRoom());
  quiet.client.ping(9);
  EXPECT_EQ(quiet.waitFor("pong"), "pong 9");
}

}  // namespace
}  // namespace verbora::realtime::test
