// RealtimeManager against the real verbora-realtime: one game device (the
// manager on a headless engine) and players made of the bare client library,
// so that every call the game sends and every call it receives is the
// service's own.
#include "online/RealtimeManager.h"

#include "tests/online/OnlineTestFixture.h"

namespace verbora {
namespace {

using namespace onlinetest;
using namespace std::chrono_literals;

// Covers which announcement fields the manager takes from the sender and which it settles itself:
// name and avatar are kept, while the id, the "my own" flag and the host flag follow the object
// the call came through.
TEST_F(RealtimeManagerTest, AHostAnnouncesItselfAndRegistersEachArrivalOnceWithTheSendersOwnIds) {
  data->userName = std::string(100, 'n');  // longer than the server takes
  data->currentPhoto = 3;
  const std::string code = hostRoom();
  // Everything below needs a room that exists, so a failed hosting stops the test here.
  ASSERT_EQ(code.size(), 6u);
  EXPECT_TRUE(has("room_created " + code));
  // The host's own announcement comes back to it and fills its slot.
  ASSERT_TRUE(pump([&] { return manager->slotOf(manager->myRealtimeViewId) != nullptr; },
                   "the own announcement"));
  // Nobody else is in the room yet, so the host's announcement must have taken the first slot.
  const RemotePlayersInfo& me = manager->players[0];
  EXPECT_EQ(me.playerID, manager->myRealtimeViewId);
  EXPECT_TRUE(me.isMy);
  EXPECT_TRUE(me.isMasterPlayer);
  // Of the 100 characters set above, 64 come back, so the slot holds the shortened name and not
  // the local one.
  EXPECT_EQ(me.playerName, std::string(64, 'n'));
  EXPECT_EQ(me.avatarId, 3);

  BarePlayer& ann = joinBare(code, "Ann");
  // Ann received the host's kept announcement on entering.
  ASSERT_TRUE(pump([&] { return ann.callsNamed("sendData") >= 1; }, "the host's announcement"));
  // Ann claims to be someone else's object and the host: neither sticks.
  RemotePlayersInfo claim;
  // An id that belongs to nobody in the room. If the manager believed it, Ann would be filed under
  // 999999 and the wait for her real view id would time out.
  claim.playerID = 999999;
  claim.isMy = true;
  claim.isMasterPlayer = true;
  claim.playerName = "Ann";
  claim.avatarId = 2;
  ann.announce(claim);
  ASSERT_TRUE(
      pump([&] { return has("new_player " + std::to_string(ann.view)); }, "Ann's registration"));
  ann.announce(claim);  // again: a repeat registers nothing
  // A registration that must not happen cannot be waited for, so the repeat gets a fixed time to
  // arrive.
  run(0.3);
  EXPECT_EQ(count("new_player"), 2) << "the host's own and Ann's, once each";
  const RemotePlayersInfo* slot = manager->slotOf(ann.view);
  // The lines below dereference the slot, so a missing one has to end the test rather than just be
  // noted.
  ASSERT_NE(slot, nullptr);
  EXPECT_FALSE(slot->isMy);
  EXPECT_FALSE(slot->isMasterPlayer);
  EXPECT_EQ(slot->playerName, "Ann");
  EXPECT_EQ(manager->getNumberOfPlayersCount(), 2);
  EXPECT_EQ(manager->slotOf(999999), nullptr);
}

// Plays three full rounds in one room: start, progress, finish, play again. Repeating them shows
// that the first-finish rule is reset between rounds; a finish remembered from round 0 would leave
// the count at 0 in round 1.
TEST_F(RealtimeManagerTest, TheHostsStartSendsOnePuzzleOnEveryObjectAndOnlyTheFirstFinishCounts) {
  // Content of 20 entries whose last is a bonus level.
  for (int i = 1; i <= 20; ++i) {
    LevelData level;
    level.level = i;
    level.bonus_level = i == 20 ? 1 : 0;
    level.words.push_back({"WORD", "1,2,3,4", {"a hint"}});
    backend.content.levels_info.push_back(level);
  }
  const std::string code = hostRoom();
  ASSERT_FALSE(code.empty());
  BarePlayer& ann = joinBare(code, "Ann");
  ann.announce(RemotePlayersInfo{ann.view, true, false, false, "Ann", 2, 0, 0});
  // Both registrations must be in before the loop clears the events, or a late "new_player" would
  // land in the middle of a round.
  ASSERT_TRUE(
      pump([&] { return manager->getNumberOfPlayersCount() == 2 && count("new_player") == 2; },
           "two players"));

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Cleared before the start is raised. Left in place, the two puzzles of the previous round
    // would satisfy the wait below at once and the old ones would be compared.
    ann.calls.clear();
    events.clear();
    ActionsContainer::onReadyToStartGame.raise();
    // One call for each player object, the host's and Ann's, hence exactly two.
    ASSERT_TRUE(pump([&] { return ann.callsNamed("sendQueDatas") == 2; }, "two puzzles"));
    std::vector<std::string> puzzles;
    for (const auto& call : ann.calls) {
      if (call.method == "sendQueDatas") puzzles.push_back(call.arg);
    }
    EXPECT_EQ(puzzles[0], puzzles[1]) << "every player gets the same puzzle";
    LevelData sent;
    ASSERT_TRUE(io::fromJson(puzzles[0], sent));
    EXPECT_EQ(sent.bonus_level, 0);
    // Together with the bonus check this leaves 16 to 19 of the 20 entries: 1 to 15 are too low
    // and 20 is the bonus level.
    EXPECT_GE(sent.level, 16);
    // Ann holding both puzzles does not show that the host has switched to online play with that
    // level, so this is waited for separately.
    ASSERT_TRUE(pump(
        [&] {
          return data->gamemode == GameMode::Online && data->questionBank.level == sent.level;
        },
        "the host adopting the puzzle"));

    // Progress from both; the host's own comes back to it.
    ActionsContainer::onSendUpdateMyProgress.raise(1);
    ann.client.rpc(ann.view, "playerProgress", io::toJson(PlayerGameProgress{ann.view, 1, false}));
    // The events were cleared at the start of the round, so two means one message from the host
    // and one from Ann.
    ASSERT_TRUE(pump([&] { return count("progress") == 2; }, "two progress messages"));
    EXPECT_TRUE(has("progress " + std::to_string(manager->myRealtimeViewId) + " 1"));
    EXPECT_EQ(manager->slotOf(ann.view)->noOfCompleteGrid, 1);

    // Ann finishes first, then the host; then Ann's finish arrives again.
    ann.client.rpc(ann.view, "remoteGameComplete",
                   io::toJson(PlayerGameProgress{ann.view, 0, true}));
    // Ann's finish must be counted before the host's is sent. They travel over separate
    // connections, so sending both at once would leave the winner to chance.
    ASSERT_TRUE(pump([&] { return count("finish") == 1; }, "Ann's finish"));
    ActionsContainer::onSendGameFinish.raise();
    ann.client.rpc(ann.view, "remoteGameComplete",
                   io::toJson(PlayerGameProgress{ann.view, 0, true}));
    // Two finishes from Ann and one from the host make three.
    ASSERT_TRUE(pump([&] { return ann.callsNamed("remoteGameComplete") == 3; },
                     "all three finishes relayed"));
    // Ann having received the calls does not prove that the manager has handled them too; the
    // extra time lets a wrong second finish show up.
    run(0.2);
    EXPECT_EQ(count("finish"), 1);
    EXPECT_TRUE(has("finish " + std::to_string(ann.view)));
    // Only the master's Play Again starts the next round.
    ann.client.rpc(ann.view, "sendPlayAgain", "");
    ActionsContainer::onSendPlayAgainAction.raise();
    // Both calls are relayed to everyone, so the choice of whose counts is made by the manager:
    // two arrive, one "replay" follows.
    ASSERT_TRUE(
        pump([&] { return ann.callsNamed("sendPlayAgain") == 2; }, "both play-again calls"));
    run(0.2);
    EXPECT_EQ(count("replay"), 1);
  }
}

// The roles are reversed here: the bare client hosts and the manager joins, so the manager must
// take over the remaining time and later the host role from someone else.
TEST_F(RealtimeManagerTest, AJoinerTakesTheHostsWindowAndTheHostFlagWhenTheHostLeaves) {
  players.push_back(std::make_unique<BarePlayer>(server.url(), "Ann"));
  // The reference is to the player on the heap, not to the vector's element, so it stays valid if
  // the vector grows.
  BarePlayer& ann = *players.back();
  bare.push_back(&ann);
  ASSERT_TRUE(pump([&] { return ann.client.isConnected(); }, "Ann connected"));
  ann.client.createRoom("424242", {4, false, true});
  ASSERT_TRUE(pump([&] { return ann.actor != 0; }, "Ann's room"));
  ann.client.instantiate(RealtimeManager::kPlayerPrefab);
  ASSERT_TRUE(pump([&] { return ann.view != 0; }, "Ann's object"));
  // The last value is the waiting time the host says is left, 90 seconds; the joiner's own
  // countdown is compared with it below.
  ann.announce(RemotePlayersInfo{ann.view, true, true, false, "Ann", 2, 0, 90});

  manager->connect_realtime();
  ASSERT_TRUE(pump([&] { return manager->isJoinLobby; }, "the lobby"));
  // No room has this code. The refusal comes first so that the join after it also shows that a
  // failed attempt does not block the next.
  manager->JoinRoom("555555");
  ASSERT_TRUE(pump([&] { return count("join_failed") == 1; }, "a refused join"));
  EXPECT_TRUE(has("join_failed Room does not exist"));
  manager->JoinRoom("424242");
  ASSERT_TRUE(pump([&] { return count("new_player") == 2; }, "both announcements"));
  const int left = manager->waitingSecondsLeft();
  // The count may have run down since Ann announced 90, but not gone above it; five seconds are
  // allowed for the joining.
  EXPECT_LE(left, 90);
  EXPECT_GE(left, 85);
  EXPECT_TRUE(manager->slotOf(ann.view)->isMasterPlayer);
  EXPECT_FALSE(manager->slotOf(manager->myRealtimeViewId)->isMasterPlayer);

  ann.client.leaveRoom();
  ASSERT_TRUE(
      pump([&] { return has("player_left " + std::to_string(ann.view)); }, "the departure"));
  EXPECT_TRUE(has("remains 1"));
  // The host's departure has its own wording; an ordinary player's is announced by name.
  EXPECT_EQ(toastText->text(), "Host has left the game.");
  EXPECT_TRUE(manager->isMasterClient());
  EXPECT_TRUE(manager->slotOf(manager->myRealtimeViewId)->isMasterPlayer) << "the host flag moved";
  EXPECT_EQ(manager->slotOf(ann.view), nullptr);
  // Long enough for a repeated look at the departed player to raise a second event, if the slot
  // had not been freed.
  run(1.5);
  EXPECT_EQ(count("player_left"), 1) << "a freed slot is not announced again";
}

TEST_F(RealtimeManagerTest, ADroppedConnectionGivesUpTheRoomAndReconnectsWithBackOff) {
  const std::string code = hostRoom();
  ASSERT_FALSE(code.empty());
  // Read before the stop, because the replacement server has to listen on the very port the
  // manager keeps trying.
  const int port = server.port();
  server.stop();
  ASSERT_TRUE(pump([&] { return !manager->isConnected; }, "the drop"));
  EXPECT_TRUE(has("abandoned"));
  // An id of 0 marks an empty slot: giving up the room also empties the player list.
  EXPECT_EQ(manager->players[0].playerID, 0);
  // The service comes back on the same address: the manager finds it again.
  RealtimeServer again(port);
  ASSERT_EQ(again.port(), port);
  // Nothing here asks the manager to connect again; the reconnection has to come from its own
  // retries.
  ASSERT_TRUE(
      pump([&] { return manager->isConnected && manager->isJoinLobby; }, "the reconnection"));
}

TEST_F(RealtimeManagerTest, NoServiceAbandonsTheRequestWithTheToast) {
  // A local port on which no service is expected, so the connection fails without any server being
  // involved.
  manager->serviceUrl = "ws://127.0.0.1:1/";
  manager->connect_realtime();
  ASSERT_TRUE(pump([&] { return has("abandoned"); }, "the abandoned request"));
  EXPECT_EQ(toastText->text(), RealtimeManager::kUnavailableToast);
  // Leaves time for further attempts, none of which may report a connection.
  run(2.5);
  EXPECT_FALSE(manager->isConnected);
}

TEST_F(FriendsScreenTest, AHostsRoomFillsItsCardsAsFriendsComeAndGo) {
  EXPECT_TRUE(shown(friends->mainOptions));
  EXPECT_FALSE(shown(friends->searchRoomOptions));
  friends->onOptionSelected(0);
  ASSERT_TRUE(pump([&] { return friends->isWaiting(); }, "the waiting room"));
  EXPECT_FALSE(shown(friends->mainOptions));
  EXPECT_EQ(friends->headerTitle->text(), "Room Created");
  const std::string code = friends->roomcodeTxt->text();
  ASSERT_EQ(code, manager->roomName());
  friends->onCopyRooomCodeBtn();
  EXPECT_EQ(io::Clipboard::getText(), code);
  EXPECT_EQ(toastText->text(), FriendsModeManager::kCopiedToast);
  EXPECT_FALSE(shown(friends->plyBtn));
  // The window is 120 seconds; two may pass while the room is being created.
  EXPECT_GE(friends->secondsLeft(), 118);

  BarePlayer& ann = joinBare(code, "Ann");
  // The window the newcomer is given is what is left now, not two minutes.
  ASSERT_TRUE(
      pump([&] { return ann.callsNamed("sendData") >= 2; }, "the host's renewed announcement"));
  RemotePlayersInfo host;
  // The latest call is the renewed announcement, which is why two had to arrive first: the earlier
  // one is the copy kept by the service.
  ASSERT_TRUE(io::fromJson(ann.calls.back().arg, host));
  EXPECT_GT(host.waitSeconds, 100);
  EXPECT_LE(host.waitSeconds, 120);
  ann.announce(RemotePlayersInfo{ann.view, true, false, false, "Ann", 2, 0, 0});
  // The cards show the other players, so Ann gets the first one although the host was registered
  // before her.
  ASSERT_TRUE(pump([&] { return cardName(0) == "Ann"; }, "Ann's card"));
  EXPECT_EQ(cardName(1), SearchPlayer::kSearchingName);
  EXPECT_TRUE(shown(friends->plyBtn));
  EXPECT_FALSE(shown(friends->infoTxt));

  ann.client.leaveRoom();
  ASSERT_TRUE(pump([&] { return cardName(0) == SearchPlayer::kSearchingName; },
                   "Ann's card searching again"));
  EXPECT_FALSE(shown(friends->plyBtn));
  EXPECT_EQ(toastText->text(), "Ann has left the game.");

  // Choosing another tab asks first; staying keeps the room.
  bool left = false;
  // The callback writes to a local by reference, so the question has to be answered before this
  // test ends, as it is two lines below.
  friends->onCheckLeftRoomConfirm([&](bool leave) { left = leave; });
  EXPECT_TRUE(shown(friends->leaveRoomConfirmObj));
  friends->onLeftRoomConfirm(false);
  EXPECT_FALSE(left);
  EXPECT_TRUE(friends->isWaiting());
  // The screen changes at once, while leaving the room needs the service's answer and is therefore
  // pumped for.
  friends->onBackBtn();
  EXPECT_TRUE(shown(friends->mainOptions));
  ASSERT_TRUE(pump([&] { return !manager->isInRoom(); }, "leaving the room"));
}

TEST_F(FriendsScreenTest, AJoinerEntersByCodeAndSeesTheHostsWindow) {
  players.push_back(std::make_unique<BarePlayer>(server.url(), "Ann"));
  BarePlayer& ann = *players.back();
  bare.push_back(&ann);
  ASSERT_TRUE(pump([&] { return ann.client.isConnected(); }, "Ann connected"));
  ann.client.createRoom("313131", {4, false, true});
  ASSERT_TRUE(pump([&] { return ann.actor != 0; }, "Ann's room"));
  ann.client.instantiate(RealtimeManager::kPlayerPrefab);
  ASSERT_TRUE(pump([&] { return ann.view != 0; }, "Ann's object"));
  ann.announce(RemotePlayersInfo{ann.view, true, true, false, "Ann", 2, 0, 30});

  friends->onOptionSelected(1);
  ASSERT_TRUE(pump([&] { return friends->isJoinPanelShown(); }, "the code entry"));
  EXPECT_EQ(friends->headerTitle->text(), "Join Room");
  friends->onJoinRoomBtn();  // nothing typed
  EXPECT_EQ(errorPanel->errorTitle->text(), FriendsModeManager::kWrongCodeTitle);
  EXPECT_EQ(errorPanel->errorMsgTxt->text(), FriendsModeManager::kEmptyCodeMessage);

  friends->joinRoomCodeInput->setText("313131");
  friends->onJoinRoomBtn();
  // The field is emptied as soon as the join is requested, before the room has answered.
  EXPECT_EQ(friends->joinRoomCodeInput->text(), "");
  ASSERT_TRUE(pump([&] { return friends->isWaiting() && cardName(0) == "Ann"; },
                   "the waiting room with Ann"));
  EXPECT_EQ(friends->headerTitle->text(), "Room Joined");
  // The joiner counts from the host's 30 seconds and not from a fresh two minutes; four are
  // allowed for entering.
  EXPECT_LE(friends->secondsLeft(), 30);
  EXPECT_GE(friends->secondsLeft(), 26);
  EXPECT_FALSE(shown(friends->plyBtn)) << "only the host starts";
}

// The window goes out of sight and comes back, as the window loop reports it.
void minimiseFor(engine::Engine& engine, io::VirtualClock& clock, double seconds) {
  gfx::SdlInput window(engine.pointer(), &engine.application());
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_MINIMIZED;
  window.handle(event);
  // Only the virtual clock moves between the two events, so the absence has exactly the given
  // length and costs no real time.
  clock.advance(seconds);
  event.window.event = SDL_WINDOWEVENT_RESTORED;
  window.handle(event);
}

// A virtual calendar clock for the test's length.
struct InstalledClock {
  io::VirtualClock clock;
  InstalledClock() { io::Clock::setInstance(&clock); }
  // Runs on an early return from a failed assertion too, so no later test reads a clock that has
  // been destroyed.
  ~InstalledClock() { io::Clock::setInstance(nullptr); }
};

TEST_F(FriendsScreenTest, AMinuteInTheBackgroundGivesUpTheWaitingRoomLessKeepsIt) {
  InstalledClock installed;
  io::VirtualClock& clock = installed.clock;
  // The manager was set up before this clock was installed, so its pause start is moved to the new
  // clock's time.
  manager->pauseStartTime = clock.unixSeconds();
  friends->onOptionSelected(0);
  ASSERT_TRUE(pump([&] { return friends->isWaiting(); }, "the waiting room"));
  const std::string code = manager->roomName();

  // One second below the limit; the 60 used further down is the first length that gives the room
  // up, so the limit itself counts as too long.
  minimiseFor(engine, clock, 59);
  run(0.3);
  EXPECT_TRUE(friends->isWaiting());
  EXPECT_EQ(manager->roomName(), code);

  minimiseFor(engine, clock, 60);
  // Checked without pumping: the screen must already be back at its options when the restore event
  // has been handled. Only the departure from the room takes longer.
  EXPECT_TRUE(shown(friends->mainOptions));
  EXPECT_FALSE(friends->isWaiting());
  EXPECT_TRUE(pump([&] { return !manager->isInRoom(); }, "leaving the room"));
}

TEST_F(FriendsScreenTest, ShareHandsTheInvitationWithTheShownCodeToTheShareSheet) {
  auto opener = std::make_unique<io::RecordingUrlOpener>();
  // Taken before the opener is moved away. The move passes on ownership but leaves the object
  // where it is, so the test can still read what was opened.
  io::RecordingUrlOpener& opened = *opener;
  io::installUrlOpener(std::move(opener));
  NativeServices& native = engine.createNode("Native").addComponent<NativeServices>();
  engine.frame(1.0 / 60);
  friends->onOptionSelected(0);
  ASSERT_TRUE(pump([&] { return friends->isWaiting(); }, "the waiting room"));
  const std::string code = friends->roomcodeTxt->text();
  ASSERT_EQ(code.size(), 6u);

  friends->onShareRoomCodeBtn();
  const std::string expected =
      "Your Friend has invited you to play Word Game with you. Please go to Vs Friends section to "
      "join the room and enter the below room code to start playing this exciting game with your "
      "friend.\n\nRoom Code - " +
      code + "\n\nYou can download the free word game from Play Store using the link - " +
      native.appURL + "\n\nEnjoy playing!!";
  EXPECT_EQ(io::Clipboard::getText(), expected);
  ASSERT_EQ(opened.opened().size(), 1u);
  // The same invitation goes into the mail link percent-encoded, with each space as %20, while the
  // clipboard holds it as plain text.
  EXPECT_TRUE(opened.opened()[0].starts_with("mailto:?subject=Glyphmoor&body=Your%20Friend"))
      << opened.opened()[0];
  EXPECT_EQ(toastText->text(), NativeServices::kShareToast);
  io::installUrlOpener(nullptr);
}

}  // namespace
}  // namespace verbora
