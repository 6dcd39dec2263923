// The room service end to end: the real binary on loopback, players on the
// client library.

#include "tests/realtime/TestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace verbora::realtime::test {
namespace {

class RoomTest : public ::testing::Test {
 protected:
  std::unique_ptr<Player> player(const std::string& nickname) {
    return std::make_unique<Player>(m_server.url(), nickname);
  }
  RealtimeProcess m_server;
};

TEST_F(RoomTest, CreatorAndJoinerSeeEachOtherAndTheMaster) {
  auto host = player("Ann");
  auto guest = player("Bob");
  host->client.joinLobby();
  host->waitFor("room_list");
  std::size_t from = host->events.size();
  createRoom(*host, "123456");
  host->waitFor("room_list 123456+");
  std::vector<std::string> expected = {"room_created 123456",
                                       "joined 123456 actor=1 master=1 players=1 objects=0",
                                       "room_list 123456+"};
  EXPECT_EQ(std::vector<std::string>(host->events.begin() + from, host->events.end()), expected);
  EXPECT_TRUE(host->client.isMasterClient());

  EXPECT_EQ(joinRoom(*guest, "123456"), "joined 123456 actor=2 master=1 players=2 objects=0");
  EXPECT_FALSE(guest->client.isMasterClient());
  ASSERT_EQ(guest->client.players().size(), 2u);
  EXPECT_EQ(guest->client.players()[0].nickname, "Ann");
  EXPECT_EQ(host->waitFor("player_entered"), "player_entered 2 Bob");
  EXPECT_EQ(host->client.players().size(), 2u);
  // The device id is the player's identity: it never reaches another player.
  EXPECT_EQ(guest->frames.find("device-Ann"), std::string::npos);
  EXPECT_EQ(host->frames.find("device-Bob"), std::string::npos);

  host->client.leaveRoom();
  host->waitFor("left_room");
  guest->client.leaveRoom();
  guest->waitFor("left_room");
  host->waitFor("room_list 123456-");
}

TEST_F(RoomTest, JoinFailuresCarryAText) {
  auto host = player("Ann");
  createRoom(*host, "222222", RoomOptions{2, true, true});
  auto closedHost = player("Cid");
  createRoom(*closedHost, "333333", RoomOptions{4, true, false});
  auto second = player("Bob");
  joinRoom(*second, "222222");

  struct Case {
    const char* code;
    const char* expected;
  };
  const Case cases[] = {{"444444", "join_failed not_found Room does not exist"},
                        {"12ab56", "join_failed not_found Room does not exist"},
                        {"222222", "join_failed full Room is full"},
                        // A closed room answers as if it did not exist, so that a guessed
                        // code is not confirmed.
                        {"333333", "join_failed not_found Room does not exist"}};
  auto late = player("Dee");
  for (const Case& c : cases) {
    late->client.joinRoom(c.code);
    EXPECT_EQ(late->waitFor("join_failed"), c.expected) << c.code;
  }
  EXPECT_FALSE(late->client.isInRoom());
  // A taken code cannot be created twice.
  ASSERT_TRUE(late->client.createRoom("222222"));
  EXPECT_EQ(late->waitFor("create_failed"), "create_failed exists Room already exists");
}

TEST_F(RoomTest, FifthPlayerIsRefused) {
  std::vector<std::unique_ptr<Player>> players;
  players.push_back(player("P1"));
  createRoom(*players[0], "555555");
  for (int i = 2; i <= 4; ++i) {
    players.push_back(player("P" + std::to_string(i)));
    joinRoom(*players.back(), "555555");
  }
  auto fifth = player("P5");
  fifth->client.joinRoom("555555");
  EXPECT_EQ(fifth->waitFor("join_failed"), "join_failed full Room is full");
  players[0]->settle();
  EXPECT_EQ(players[0]->client.players().size(), 4u);
}

TEST_F(RoomTest, CallsReachEveryoneInOneOrderAndLateJoinersReplayThem) {
  auto host = player("Ann");
  auto guest = player("Bob");
  createRoom(*host, "654321");
  int hostView = makeObject(*host);
  EXPECT_EQ(hostView, 1001);
  joinRoom(*guest, "654321");
  int guestView = makeObject(*guest);
  EXPECT_EQ(guestView, 2001);

  std::size_t hostFrom = host->events.size(), guestFrom = guest->events.size();
  constexpr auto kKeep = RealtimeClient::Caching::keep;
  host->client.rpc(hostView, "sendData", R"({"playerID":1001})", kKeep);
  guest->client.rpc(guestView, "sendData", R"({"playerID":2001})", kKeep);
  host->client.rpc(guestView, "sendQueDatas", R"({"level":16})", kKeep);
  host->client.rpc(hostView, "sendQueDatas", R"({"level":16})", kKeep);
  guest->client.rpc(guestView, "sendPlayAgain", "");  // live only: a later joiner does not need it
  auto fiveCalls = [](Player& p, std::size_t from) {
    return [&p, from] { return p.eventsFrom(from, "rpc").size() >= 5; };
  };
  auto hostDone = fiveCalls(*host, hostFrom), guestDone = fiveCalls(*guest, guestFrom);
  ASSERT_TRUE(waitAll(
      {host.get(), guest.get()}, [&] { return hostDone() && guestDone(); }, "both get five calls"));
  std::vector<std::string> seen = host->eventsFrom(hostFrom, "rpc");
  EXPECT_EQ(seen, guest->eventsFrom(guestFrom,
                                    "rpc"));  // the sender gets its own calls, in the same order
  // Each sender's calls keep their order.
  std::vector<std::string> fromHost;
  for (const std::string& call : seen) {
    if (call.ends_with("from=1")) fromHost.push_back(call);
  }
  ASSERT_EQ(fromHost.size(), 3u);
  EXPECT_EQ(fromHost[0], R"(rpc 1001 sendData {"playerID":1001} from=1)");
  EXPECT_EQ(fromHost[2], R"(rpc 1001 sendQueDatas {"level":16} from=1)");

  auto late = player("Cid");
  std::size_t lateFrom = late->events.size();
  EXPECT_EQ(joinRoom(*late, "654321"), "joined 654321 actor=3 master=1 players=3 objects=2");
  EXPECT_EQ(late->events[lateFrom],
            "joined 654321 actor=3 master=1 players=3 objects=2");  // nothing before it
  std::vector<std::string> kept;
  for (const std::string& call : seen) {
    if (call.find("sendPlayAgain") == std::string::npos) kept.push_back(call);
  }
  ASSERT_EQ(kept.size(), 4u);
  ASSERT_TRUE(late->waitUntil([&] { return late->eventsFrom(lateFrom, "rpc").size() >= 4; },
                              "late joiner gets the cache"));
  late->settle();
  EXPECT_EQ(late->eventsFrom(lateFrom, "rpc"), kept);

  // A leaver's objects and its calls leave the room and its cache.
  guest->client.leaveRoom();
  EXPECT_EQ(host->waitFor("player_left"), "player_left 2 destroyed=2001");
  auto later = player("Dee");
  std::size_t laterFrom = later->events.size();
  joinRoom(*later, "654321");
  later->settle();
  std::vector<std::string> replay = later->eventsFrom(laterFrom, "rpc");
  ASSERT_EQ(replay.size(), 2u);
  EXPECT_EQ(replay[0], fromHost[0]);
  EXPECT_EQ(replay[1], fromHost[2]);
  // A call on an object that does not exist is refused.
  later->client.rpc(2001, "playerProgress", "{}");
  EXPECT_EQ(later->waitFor("error"), "error unknown_view");
}

TEST_F(RoomTest, MasterHandsOverWhenTheMasterLeavesAndAnEmptyRoomIsGone) {
  auto host = player("Ann");
  auto second = player("Bob");
  auto third = player("Cid");
  createRoom(*host, "777777");
  makeObject(*host);
  host->client.rpc(1001, "sendData", "{}");
  joinRoom(*second, "777777");
  joinRoom(*third, "777777");
  host->client.disconnect();  // a closed connection leaves like leave_room
  host->waitFor("disconnected");
  EXPECT_EQ(second->waitFor("master_changed"), "master_changed 2");
  EXPECT_EQ(third->waitFor("master_changed"), "master_changed 2");
  EXPECT_TRUE(second->client.isMasterClient());
  EXPECT_FALSE(third->client.isMasterClient());

  second->client.leaveRoom();
  EXPECT_EQ(third->waitFor("master_changed"), "master_changed 3");
  third->client.leaveRoom();
  third->waitFor("left_room");
  third->client.joinRoom("777777");
  EXPECT_EQ(third->waitFor("join_failed"), "join_failed not_found Room does not exist");
  // The code is free again and its new room starts with an empty cache.
  std::size_t from = third->events.size();
  EXPECT_EQ(createRoom(*third, "777777"), "joined 777777 actor=1 master=1 players=1 objects=0");
  third->settle();
  EXPECT_TRUE(third->eventsFrom(from, "rpc").empty());
}

TEST_F(RoomTest, BadFramesGetErrorsAndDoNotHurtTheServer) {
  auto probe = player("Ann");
  struct Case {
    std::string frame;
    const char* expected;
  };
  const Case cases[] = {
      {"not json", "error malformed"},
      {"[1,2,3]", "error malformed"},
      {R"({"no_type":1})", "error malformed"},
      {R"({"type":"teleport"})", "error unknown_type"},
      {R"({"type":"rpc","view_id":"x"})", "error malformed"},
      {R"({"type":"instantiate","prefab":"x"})", "error not_in_room"},
      {R"({"type":"hello","version":1,"user_id":"again"})", "error already_greeted"},
      {std::string(5000, '['), "error malformed"},
      // Never wrapped to a wrong number.
      {R"({"type":"ping","seq":1e300})", "error malformed"},
      {R"({"type":"ping","seq":9223372036854775808})", "error malformed"}};
  for (const Case& c : cases) {
    probe->client.sendRaw(c.frame);
    EXPECT_EQ(probe->waitFor("error"), c.expected) << c.frame.substr(0, 40);
  }
  probe->client.ping(7);
  EXPECT_EQ(probe->waitFor("pong"), "pong 7");
  // 4.9 players is not rounded down to 4.
  probe->client.sendRaw(R"({"type":"create_room","name":"121212","options":{"max_players":4.9}})");
  EXPECT_EQ(probe->waitFor("create_failed"),
            "create_failed malformed max_players must be an integer");

  // An oversized frame is refused with close code 1009 (message too big).
  // On a node with a small limit, so that the client writes the frame in one
  // go: a frame the client is still writing when the node tears the
  // connection down is reset under it, and the client then reports its own
  // failed write instead of the close code.
  RealtimeProcess small({"--max-frame-bytes", "1024"});
  auto sender = std::make_unique<Player>(small.url(), "Cy");
  sender->client.sendRaw(R"({"type":"ping","seq":1,"pad":")" + std::string(3000, 'x') + "\"}");
  std::string cause = sender->waitFor("disconnected");
  EXPECT_NE(cause.find("code 1009"), std::string::npos) << cause;

  auto after = player("Bob");
  createRoom(*after, "888888");
  after->client.ping(8);
  EXPECT_EQ(after->waitFor("pong"), "pong 8");
}

TEST_F(RoomTest, SigtermClosesConnectionsAndExitsCleanly) {
  auto host = player("Ann");
  createRoom(*host, "999998");
  // The player keeps polling, as the game does every frame, while the
  // server stops.
  auto exitCode = std::async(std::launch::async, [this] { return m_server.terminate(); });
  std::string cause = host->waitFor("disconnected");
  EXPECT_NE(cause.find("going away"), std::string::npos) << cause;
  EXPECT_EQ(exitCode.get(), 0);
}

}  // namespace
}  // namespace verbora::realtime::test
