// Matches after the first, in the game: the result panel's Play Again when
// the host has left (the new master starts the next match), and a player who
// enters a room after many matches. The game device joins through the Vs
// Friend tab and plays on a game scene that holds the online cards and the
// result panel; the other players are bare clients of the real service.
#include "online/OnlineLevelComplete.h"

#include "core/Scenes.h"
#include "online/OnlineGameProgress.h"
#include "online/OnlineGameScreens.h"
#include "tests/online/OnlineTestFixture.h"

namespace verbora {
namespace {

using namespace onlinetest;

class MatchRoundsTest : public FriendsScreenTest {
 protected:
  MatchRoundsTest() {
    for (int i = 1; i <= 60; ++i) {
      LevelData level;
      level.level = i;
      level.words.push_back({"WORD", "1,2,3,4", {"a hint"}});
      backend.content.levels_info.push_back(level);
    }
    engine.scenes().registerScene(Scenes::kHomeIndex, "Home", [](engine::Engine&) {});
    // The game screen's online parts; the finish opens the result at once
    // (the game shows an advertisement in between).
    engine.scenes().registerScene(Scenes::kGameIndex, "Game", [this](engine::Engine& e) {
      engine::Node& panel = e.createNode("OnlineProgress");
      panel.setSize({900, 100});
      buildOnlineProgress(panel, OnlineGameLook{});
      buildOnlineResultPanel(e.canvas(), OnlineGameLook{});
      ++gamesOpened;
    });
    m_subs += ActionsContainer::onGameFinishReceived.subscribe([](PlayerGameProgress finish) {
      if (OnlineLevelComplete* result = OnlineLevelComplete::Instance()) {
        result->onSetPlayerDatas(finish.playerID);
        result->onShowGameFinish();
      }
    });
  }

  BarePlayer& bareHost(const std::string& code, const std::string& name) {
    players.push_back(std::make_unique<BarePlayer>(server.url(), name));
    BarePlayer& host = *players.back();
    bare.push_back(&host);
    pump([&] { return host.client.isConnected(); }, name + " connected");
    host.client.createRoom(code, {4, false, true});
    pump([&] { return host.actor != 0; }, name + "'s room");
    host.client.instantiate(RealtimeManager::kPlayerPrefab);
    pump([&] { return host.view != 0; }, name + "'s object");
    host.announce(RemotePlayersInfo{host.view, true, true, false, name, 2, 0, 90});
    return host;
  }
  // The game enters `code` through the tab's own operations.
  bool gameJoins(const std::string& code) {
    friends->onOptionSelected(1);
    if (!pump([&] { return friends->isJoinPanelShown(); }, "the code entry")) return false;
    friends->joinRoomCodeInput->setText(code);
    friends->onJoinRoomBtn();
    return pump([&] { return friends->isWaiting() && manager->myRealtimeViewId != 0; },
                "the game in the room");
  }
  // The host's start: one puzzle on every player object in the room.
  static void sendPuzzle(BarePlayer& host, int level) {
    LevelData puzzle;
    puzzle.level = level;
    puzzle.words.push_back({"WORD", "1,2,3,4", {"a hint"}});
    for (const auto& [view, object] : host.client.objects()) {
      if (object.prefab == RealtimeManager::kPlayerPrefab)
        host.client.rpc(view, "sendQueDatas", io::toJson(puzzle),
                        realtime::RealtimeClient::Caching::keep);
    }
  }
  static std::vector<realtime::Rpc> puzzlesOf(const BarePlayer& player) {
    std::vector<realtime::Rpc> puzzles;
    for (const auto& call : player.calls) {
      if (call.method == "sendQueDatas") puzzles.push_back(call);
    }
    return puzzles;
  }
  static int levelOf(const realtime::Rpc& call) {
    LevelData level;
    return io::fromJson(call.arg, level) ? level.level : -1;
  }

  int gamesOpened = 0;
};

TEST_F(MatchRoundsTest, WhenTheHostLeavesTheNewMasterStartsPlayAgainAndEveryoneGetsOnePuzzle) {
  BarePlayer& ann = bareHost("271828", "Ann");
  ASSERT_TRUE(gameJoins("271828"));
  BarePlayer& bob = joinBare("271828", "Bob");
  bob.announce(RemotePlayersInfo{bob.view, true, false, false, "Bob", 3, 0, 0});
  ASSERT_TRUE(pump([&] { return count("new_player") == 3; }, "three players"));

  sendPuzzle(ann, 17);
  ASSERT_TRUE(
      pump([&] { return gamesOpened == 1 && OnlineLevelComplete::Instance(); }, "the first match"));
  EXPECT_EQ(data->questionBank.level, 17);
  bob.client.rpc(bob.view, "remoteGameComplete", io::toJson(PlayerGameProgress{bob.view, 0, true}));
  ASSERT_TRUE(pump([&] { return OnlineLevelComplete::Instance()->isShown(); }, "the result"));
  OnlineLevelComplete& result = *OnlineLevelComplete::Instance();
  EXPECT_FALSE(result.playAgain->activeSelf()) << "not the master yet";

  // The host goes home from its result; the game is master now and its
  // panel offers Play Again.
  ann.client.leaveRoom();
  ASSERT_TRUE(pump(
      [&] { return manager->isMasterClient() && has("player_left " + std::to_string(ann.view)); },
      "the host's departure"));
  EXPECT_TRUE(result.playAgain->activeSelf());
  EXPECT_TRUE(manager->slotOf(manager->myRealtimeViewId)->isMasterPlayer);

  bob.calls.clear();
  result.onPlayAgainBtn();
  ASSERT_TRUE(
      pump([&] { return gamesOpened == 2 && puzzlesOf(bob).size() == 2; }, "the second match"));
  run(0.5);
  EXPECT_EQ(gamesOpened, 2) << "the game opened the new match once";
  EXPECT_EQ(bob.callsNamed("sendPlayAgain"), 1);
  const auto puzzles = puzzlesOf(bob);
  ASSERT_EQ(puzzles.size(), 2u) << "one puzzle per player present";
  EXPECT_EQ(puzzles[0].arg, puzzles[1].arg);
  EXPECT_NE(puzzles[0].view_id, puzzles[1].view_id);
  EXPECT_EQ(data->questionBank.level, levelOf(puzzles[0]));
}

TEST_F(MatchRoundsTest, APlayerEnteringAfterThirtyMatchesGetsOnlyTheCurrentOnesAndJoinsTheNext) {
  BarePlayer& ann = bareHost("314159", "Ann");
  BarePlayer& bob = joinBare("314159", "Bob");
  bob.announce(RemotePlayersInfo{bob.view, true, false, false, "Bob", 3, 0, 0});
  constexpr int kRounds = 30;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE(round);
    sendPuzzle(ann, round);
    ann.client.rpc(ann.view, "playerProgress", io::toJson(PlayerGameProgress{ann.view, 1, false}));
    bob.client.rpc(bob.view, "remoteGameComplete",
                   io::toJson(PlayerGameProgress{bob.view, 0, true}));
    ann.client.rpc(ann.view, "sendPlayAgain", "");
    ASSERT_TRUE(pump([&] { return ann.callsNamed("sendPlayAgain") == round; }, "the round"));
  }

  // A bare player enters: the room hands it the announcements and the
  // current match's puzzles, none of the older ones.
  BarePlayer& cy = joinBare("314159", "Cy");
  ASSERT_TRUE(pump([&] { return cy.callsNamed("sendData") == 2 && puzzlesOf(cy).size() == 2; },
                   "Cy's replay"));
  run(0.3);
  EXPECT_EQ(cy.callsNamed("sendData"), 2);
  for (const auto& puzzle : puzzlesOf(cy)) EXPECT_EQ(levelOf(puzzle), kRounds);
  EXPECT_EQ(cy.callsNamed("playerProgress") + cy.callsNamed("remoteGameComplete") +
                cy.callsNamed("sendPlayAgain"),
            0);

  // The game enters too, sees everyone, and the running match's puzzles,
  // addressed to the others, open nothing.
  ASSERT_TRUE(gameJoins("314159"));
  ASSERT_TRUE(pump([&] { return count("new_player") == 3; }, "Ann, Bob and the game"));
  cy.announce(RemotePlayersInfo{cy.view, true, false, false, "Cy", 4, 0, 0});
  ASSERT_TRUE(pump([&] { return count("new_player") == 4; }, "Cy"));
  run(0.3);
  EXPECT_EQ(gamesOpened, 0);
  EXPECT_EQ(manager->getNumberOfPlayersCount(), 4);

  // The host's next start reaches all four; the game opens it once.
  sendPuzzle(ann, kRounds + 1);
  ASSERT_TRUE(pump([&] { return gamesOpened == 1; }, "the next match"));
  run(0.3);
  EXPECT_EQ(gamesOpened, 1);
  EXPECT_EQ(data->questionBank.level, kRounds + 1);
  EXPECT_EQ(data->gamemode, GameMode::Online);
}

}  // namespace
}  // namespace verbora
