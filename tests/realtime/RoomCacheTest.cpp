// What a room keeps for players who enter later, and who may fill it: only
// the calls sent to be kept, the latest of each, each member within its own
// share, handed to a joiner at the pace of its socket.

#include "tests/realtime/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace verbora::realtime::test {
namespace {

constexpr auto kKeep = RealtimeClient::Caching::keep;

// A level record of about the size the game sends as its puzzle.
std::string puzzle(int round) {
  return R"({"level":)" + std::to_string(round) + R"(,"words":")" + std::string(2000, 'w') + "\"}";
}

TEST(RoomCacheTest, ALateJoinerEntersAfterManyRoundsOfPlayAgain) {
  // Frames are not rate-limited here: the test plays rounds faster than
  // people do.
  RealtimeProcess server({"--rate", "100000", "--rate-burst", "100000"});
  Player host(server.url(), "Ann");
  Player guest(server.url(), "Bob");
  createRoom(host, "135790");
  int hostView = makeObject(host);
  host.client.rpc(hostView, "sendData", R"({"playerID":1001})", kKeep);
  joinRoom(guest, "135790");
  // The host's announcement leaves only while the host is polled: the guest
  // hears it (replayed or live) before sending its own, so the room keeps
  // them in this order.
  const std::string hostAnnouncement = "rpc " + std::to_string(hostView) + " sendData";
  ASSERT_TRUE(waitAll(
      {&host, &guest}, [&] { return !guest.eventsFrom(0, hostAnnouncement).empty(); },
      "the host's announcement at the guest"));
  int guestView = makeObject(guest);
  guest.client.rpc(guestView, "sendData", R"({"playerID":2001})", kKeep);

  // Each round: the puzzle to both objects (kept: a joiner needs the
  // current one), five words found, the finish and Play Again (live only).
  constexpr int kRounds = 130;
  for (int round = 1; round <= kRounds; ++round) {
    host.client.rpc(hostView, "sendQueDatas", puzzle(round), kKeep);
    host.client.rpc(guestView, "sendQueDatas", puzzle(round), kKeep);
    for (int word = 1; word <= 5; ++word) {
      guest.client.rpc(guestView, "playerProgress", R"({"value":)" + std::to_string(word) + "}");
    }
    guest.client.rpc(guestView, "remoteGameComplete", R"({"isGameFinish":true})");
    host.client.rpc(hostView, "sendPlayAgain", "");
    host.client.poll();
    guest.client.poll();
  }
  // Both players' calls, each sent on its own connection: the host's may
  // all be through while the guest's are still on their way, and those
  // would reach the late joiner live.
  std::string lastPlayAgain = "rpc " + std::to_string(hostView) + " sendPlayAgain";
  std::string lastFinish = "rpc " + std::to_string(guestView) + " remoteGameComplete";
  ASSERT_TRUE(waitAll(
      {&host, &guest},
      [&] {
        return (guest.eventsFrom(0, lastPlayAgain).size() == kRounds &&
                guest.eventsFrom(0, lastFinish).size() == kRounds) ||
               !guest.eventsFrom(0, "error").empty();
      },
      "every round relayed"));
  EXPECT_TRUE(guest.eventsFrom(0, "error").empty()) << guest.eventsFrom(0, "error").front();

  Player late(server.url(), "Cid");
  std::size_t from = late.events.size();
  EXPECT_EQ(joinRoom(late, "135790"), "joined 135790 actor=3 master=1 players=3 objects=2");
  ASSERT_TRUE(late.waitUntil([&] { return late.eventsFrom(from, "rpc").size() >= 4; },
                             "the kept calls arrive"));
  late.settle();
  // Both announcements and the current puzzle, nothing of earlier rounds.
  std::vector<std::string> replay = late.eventsFrom(from, "rpc");
  ASSERT_EQ(replay.size(), 4u);
  EXPECT_TRUE(replay[0].starts_with("rpc 1001 sendData")) << replay[0];
  EXPECT_TRUE(replay[1].starts_with("rpc 2001 sendData")) << replay[1];
  EXPECT_TRUE(replay[2].starts_with("rpc 1001 sendQueDatas " + puzzle(kRounds)))
      << replay[2].substr(0, 40);
  EXPECT_TRUE(replay[3].starts_with("rpc 2001 sendQueDatas " + puzzle(kRounds)))
      << replay[3].substr(0, 40);
  EXPECT_TRUE(late.client.isConnected());
  EXPECT_TRUE(late.eventsFrom(from, "disconnected").empty());
}

TEST(RoomCacheTest, AFullCacheReplaysToAJoinerWithASmallQueue) {
  // Three members fill their shares of a cache as large as a joiner's whole
  // queue; the joiner still takes all of it, then the live calls after it,
  // in that order.
  RealtimeProcess server({"--rate", "100000", "--rate-burst", "100000", "--room-cache-limit", "64",
                          "--max-queued-frames", "64"});
  std::vector<std::unique_ptr<Player>> members;
  std::vector<int> views;
  for (int i = 0; i < 3; ++i) {
    members.push_back(std::make_unique<Player>(server.url(), "P" + std::to_string(i + 1)));
    if (i == 0) {
      createRoom(*members[0], "246813");
    } else {
      joinRoom(*members[i], "246813");
    }
    views.push_back(makeObject(*members[i]));
  }
  constexpr int kShare = 64 / 4;
  for (int i = 0; i < 3; ++i) {
    for (int call = 0; call < kShare; ++call) {
      members[i]->client.rpc(views[i], "state" + std::to_string(call), "{}", kKeep);
    }
  }
  std::vector<Player*> all;
  for (auto& member : members) all.push_back(member.get());
  ASSERT_TRUE(waitAll(
      all, [&] { return members[0]->eventsFrom(0, "rpc").size() == 3 * kShare; }, "cache filled"));
  EXPECT_TRUE(members[0]->eventsFrom(0, "error").empty());

  Player late(server.url(), "P4");
  std::size_t from = late.events.size();
  joinRoom(late, "246813");
  members[0]->client.rpc(views[0], "playerProgress", "{}");
  ASSERT_TRUE(waitAll(
      {members[0].get(), &late},
      [&] { return !late.eventsFrom(from, "rpc 1001 playerProgress").empty(); }, "the live call"));
  std::vector<std::string> calls = late.eventsFrom(from, "rpc");
  ASSERT_EQ(calls.size(), 3u * kShare + 1);
  EXPECT_TRUE(calls.back().starts_with("rpc 1001 playerProgress"));  // after the whole replay
  EXPECT_TRUE(late.client.isConnected());
}

TEST(RoomCacheTest, OneMemberFillingItsShareDoesNotSilenceTheOthers) {
  RealtimeProcess server;
  Player host(server.url(), "Ann");
  Player griefer(server.url(), "Mal");
  createRoom(host, "864209");
  int hostView = makeObject(host);
  joinRoom(griefer, "864209");
  int grieferView = makeObject(griefer);

  // Large calls under ever new names, so none replaces another, until the
  // room refuses to keep more of them.
  const std::string big(60 * 1024, 'x');
  int refusedAt = 0;
  for (int i = 0; i < 100 && refusedAt == 0; ++i) {
    griefer.client.rpc(grieferView, "junk" + std::to_string(i), "\"" + big + "\"", kKeep);
    host.client.poll();
    std::string answer = griefer.waitFor("");
    while (!answer.empty() && !answer.starts_with("rpc") && !answer.starts_with("error"))
      answer = griefer.waitFor("");
    if (answer.starts_with("error cache_full")) refusedAt = i;
  }
  ASSERT_GT(refusedAt, 0) << "the griefer was never refused";

  // The host's own calls, as large as the one refused, are still kept and
  // relayed.
  std::size_t from = host.events.size();
  host.client.rpc(hostView, "sendQueDatas", "\"" + big + "\"", kKeep);
  std::string answer = host.waitFor("rpc " + std::to_string(hostView) + " sendQueDatas");
  EXPECT_FALSE(answer.empty());
  EXPECT_TRUE(host.eventsFrom(from, "error").empty());
}

}  // namespace
}  // namespace verbora::realtime::test
