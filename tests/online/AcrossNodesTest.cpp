// Rooms spread over two verbora-realtime nodes on one Redis: the game asks
// its own node for a room that lives on the other and is sent there.
#include "online/RealtimeManager.h"

#include "tests/online/OnlineTestFixture.h"

#include <cstdlib>

namespace verbora {
namespace {

using namespace onlinetest;

// Two nodes that share their rooms through Redis; the game is configured
// with node B, the room lives on node A.
class AcrossNodesTest : public RealtimeManagerTest {
 protected:
  static std::vector<std::string> onRedis() {
    const char* redis = std::getenv("VERBORA_TEST_REDIS_URL");
    return {"--redis", redis ? redis : ""};
  }
  AcrossNodesTest() {
    if (!std::getenv("VERBORA_TEST_REDIS_URL")) return;
    nodeA = std::make_unique<RealtimeServer>(0, onRedis());
    nodeB = std::make_unique<RealtimeServer>(0, onRedis());
    manager->serviceUrl = nodeB->url();
  }
  // Ann connects to `url` and makes a room there under a code unlikely to be
  // left in Redis by an earlier run (the salts keep the tests apart); the
  // code, or empty when no room could be made.
  std::string annMakesARoomOn(const std::string& url, int salt) {
    players.push_back(std::make_unique<BarePlayer>(url, "Ann"));
    BarePlayer& ann = *players.back();
    bare.push_back(&ann);
    if (!pump([&] { return ann.client.isConnected(); }, "Ann connected")) return {};
    for (int attempt = 0; attempt < 5; ++attempt) {
      std::string code = std::to_string(100000 + (::getpid() * salt + attempt * 104729) % 899999);
      ann.client.createRoom(code, {4, false, true});
      if (pump([&] { return ann.actor != 0; }, "Ann's room")) return code;
    }
    return {};
  }
  std::unique_ptr<RealtimeServer> nodeA, nodeB;
};

TEST_F(AcrossNodesTest, AGameSentToTheRoomsNodeJoinsRacesAndReconnectsToItsOwnNode) {
  if (!nodeA) GTEST_SKIP() << "VERBORA_TEST_REDIS_URL is not set";
  for (int i = 1; i <= 20; ++i) {
    LevelData level;
    level.level = i;
    level.words.push_back({"WORD", "1,2,3,4", {"a hint"}});
    backend.content.levels_info.push_back(level);
  }
  // Ann makes a room on node A.
  const std::string code = annMakesARoomOn(nodeA->url(), 7919);
  ASSERT_FALSE(code.empty()) << "Ann's room";
  BarePlayer& ann = *players.back();
  ann.client.instantiate(RealtimeManager::kPlayerPrefab);
  ASSERT_TRUE(pump([&] { return ann.view != 0; }, "Ann's object"));
  ann.announce(RemotePlayersInfo{ann.view, true, true, false, "Ann", 2, 0, 90});

  // The game asks node B, is sent on to node A and enters without the move
  // showing: no drop, no abandoned request.
  manager->connect_realtime();
  ASSERT_TRUE(pump([&] { return manager->isJoinLobby; }, "the lobby on node B"));
  bool dropped = false;
  manager->JoinRoom(code);
  ASSERT_TRUE(pump(
      [&] {
        dropped = dropped || !manager->isConnected;
        return count("new_player") == 2;
      },
      "both announcements through node A"));
  EXPECT_FALSE(dropped);
  EXPECT_FALSE(has("abandoned"));
  EXPECT_EQ(manager->roomName(), code);
  EXPECT_EQ(manager->resolvedUrl(), nodeB->url()) << "the configured address stays";
  ASSERT_TRUE(
      pump([&] { return ann.callsNamed("sendData") == 2; }, "Ann hearing the game's player"));

  // The race: Ann (the master) sends the puzzle on both objects, both report
  // progress, the game finishes first, and both sides see that one finish.
  LevelData puzzle = backend.content.levels_info[16];
  for (int view : {ann.view, manager->myRealtimeViewId})
    ann.client.rpc(view, "sendQueDatas", io::toJson(puzzle),
                   realtime::RealtimeClient::Caching::keep);
  ASSERT_TRUE(pump([&] { return data->questionBank.level == puzzle.level; }, "the puzzle"));
  ActionsContainer::onSendUpdateMyProgress.raise(1);
  ann.client.rpc(ann.view, "playerProgress", io::toJson(PlayerGameProgress{ann.view, 1, false}));
  ASSERT_TRUE(pump([&] { return count("progress") == 2; }, "both players' progress"));
  EXPECT_EQ(manager->slotOf(ann.view)->noOfCompleteGrid, 1);
  ActionsContainer::onSendGameFinish.raise();
  ASSERT_TRUE(
      pump([&] { return count("finish") == 1 && ann.callsNamed("remoteGameComplete") == 1; },
           "the finish on both sides"));
  EXPECT_TRUE(has("finish " + std::to_string(manager->myRealtimeViewId)));
  for (const auto& call : ann.calls) {
    if (call.method == "remoteGameComplete") {
      EXPECT_EQ(call.view_id, manager->myRealtimeViewId);
    }
  }

  // Node A dies with the room. The game gives the room up and connects
  // again to its own node B, once, rather than to the dead node.
  nodeA->kill();
  ASSERT_TRUE(pump([&] { return has("abandoned"); }, "the lost room"));
  ASSERT_TRUE(pump([&] { return manager->isConnected && manager->isJoinLobby; }, "node B again"));
  run(3);
  EXPECT_TRUE(manager->isConnected);
  EXPECT_EQ(count("abandoned"), 1);
  EXPECT_FALSE(manager->isInRoom());
}

TEST_F(AcrossNodesTest, ARedirectToAnAddressTheGameCannotUseIsARefusedJoinOnALiveConnection) {
  if (!nodeA) GTEST_SKIP() << "VERBORA_TEST_REDIS_URL is not set";
  // A node announced under an address the client cannot dial (behind TLS).
  std::vector<std::string> arguments = onRedis();
  arguments.insert(arguments.end(), {"--public-url", "wss://rooms.invalid/"});
  RealtimeServer hidden(0, arguments);
  const std::string code = annMakesARoomOn(hidden.url(), 6007);
  ASSERT_FALSE(code.empty()) << "Ann's room";

  manager->connect_realtime();
  ASSERT_TRUE(pump([&] { return manager->isJoinLobby; }, "the lobby on node B"));
  manager->JoinRoom(code);
  ASSERT_TRUE(pump([&] { return count("join_failed") == 1; }, "the refused join"));
  EXPECT_FALSE(has("abandoned"));
  // Still connected to node B: the next request is answered there.
  manager->isCreator = true;
  manager->createPrivateRoom();
  ASSERT_TRUE(pump([&] { return has("joined"); }, "a room of its own on node B"));
  EXPECT_TRUE(manager->isConnected);
}

TEST_F(AcrossNodesTest, AJoinSentToADeadNodeIsGivenUpOnceAndTheGameIsBackOnItsOwnNode) {
  if (!nodeA) GTEST_SKIP() << "VERBORA_TEST_REDIS_URL is not set";
  const std::string code = annMakesARoomOn(nodeA->url(), 4099);
  ASSERT_FALSE(code.empty()) << "Ann's room";
  // Node A dies without a word: its claim on the code stays in Redis.
  nodeA->kill();
  manager->connect_realtime();
  ASSERT_TRUE(pump([&] { return manager->isJoinLobby; }, "the lobby on node B"));
  events.clear();
  manager->JoinRoom(code);
  // Either node B still sends the game to A (which refuses the connection)
  // or already knows the room is gone; either way the join ends once, and
  // the game is connected to node B again, not trying A over and over.
  ASSERT_TRUE(
      pump([&] { return has("abandoned") || count("join_failed") == 1; }, "the end of the join"));
  ASSERT_TRUE(pump([&] { return manager->isConnected && manager->isJoinLobby; }, "node B again"));
  run(3);
  EXPECT_EQ(count("abandoned") + count("join_failed"), 1);
  EXPECT_TRUE(manager->isConnected);
  EXPECT_FALSE(manager->isInRoom());
}

}  // namespace
}  // namespace verbora
