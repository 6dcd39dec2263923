// Three levels in a row from a fresh account on the real start-up chain
// (RemoteConfigManager -> APIManager -> DataController -> SplashScreen ->
// Home) against a real verbora-server, played through pointer events only.

#include "backend/APIManager.h"
#include "backend/RemoteConfigManager.h"
#include "backend/StorageManagement.h"
#include "core/DataController.h"
#include "core/Scenes.h"
#include "core/SplashScreen.h"
#include "core/StaticData.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Decimal.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Prefs.h"
#include "engine/io/WebClient.h"
#include "engine/ui/Button.h"
#include "home/HomePanel.h"
#include "home/HomeScene.h"
#include "home/Level.h"
#include "leagues/LeaderboardManager.h"
#include "leagues/RankEffect.h"
#include "tests/e2e/ServerRun.h"
#include "tests/support/RunFrames.h"
#include "wordsearch/Autoplayer.h"
#include "wordsearch/GameActivityManager.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/GameScene.h"
#include "wordsearch/LevelComplete.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>

namespace verbora::testing {
namespace {

// The fixture starts a server, attaches the client's services and three scenes to one engine and
// requests the start-up scene; the test then alternates pointer clicks with waits that poll the
// network and advance frames. The services live on a node kept across scenes, so data, api and
// storage stay valid throughout. Boards and panels belong to a scene and are fetched through
// Instance() again after each change. Results are checked twice, in the client's data and in the
// account read back from the server.
constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kDevice = "e2e-player";

class LevelLoopTest : public ::testing::Test {
 protected:
  LevelLoopTest() : server(12), folder(uniqueFolder()) {}
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~LevelLoopTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder.root(), ignored);
  }

  void SetUp() override {
    ASSERT_TRUE(server.unavailable().empty()) << server.unavailable();
    // The preferences come before the engine because DataController and the scene builders take
    // references to them.
    prefs = std::make_unique<io::Prefs>(folder.root() / "prefs.sqlite");
    engine = std::make_unique<engine::Engine>();
    engine::Node& services = engine->createNode("Services");
    // Without this the services would go away with the start-up scene, and the raw pointers stored
    // below would dangle.
    engine->keepAcrossScenes(services);
    data = &services.addComponent<DataController>(*prefs);
    // Small leagues so that three levels cross a boundary.
    data->LeagueList = {
        {1, "", 1, 3, ""}, {2, "", 4, 6, ""}, {3, "", 7, 9, ""}, {4, "", 10, 12, ""}};
    api = &services.addComponent<APIManager>();
    // A fixed id lets account() ask the server about the same player the game signs in as.
    api->uuid = kDevice;
    // baseUrl() ends in a slash, so routes are appended without one.
    api->probeURL = server.baseUrl() + "healthz";
    storage = &services.addComponent<StorageManagement>();
    storage->setDataFolder(&folder);
    auto& config = services.addComponent<RemoteConfigManager>();
    config.configURL = server.baseUrl() + "remote-config";
    config.setDataFolder(&folder);
    // The builders run long after SetUp returned, so they capture this plain pointer by value; a
    // reference to the local variable would be dead by then.
    io::Prefs* settings = prefs.get();
    engine->scenes().registerScene(Scenes::kStartupIndex, std::string(Scenes::kStartupName),
                                   [settings](engine::Engine& e) {
                                     e.createNode("Splash").addComponent<SplashScreen>(*settings);
                                   });
    engine->scenes().registerScene(
        Scenes::kHomeIndex, std::string(Scenes::kHomeName),
        [settings](engine::Engine& e) { buildHomeScene(e.canvas(), *settings); });
    engine->scenes().registerScene(
        Scenes::kGameIndex, std::string(Scenes::kGameName),
        [settings](engine::Engine& e) { buildGameScene(e.canvas(), *settings); });
    // Requested last, when the services and all three scenes it leads through are in place.
    engine->scenes().loadScene(Scenes::kStartupIndex);
  }

  // Runs frames (polling the network) until `done` holds; false after
  // `seconds` of real time: the watchdog of every wait below.
  bool runUntil(const std::function<bool()>& done, double seconds = 60) {
    return testsupport::runFramesUntil(*engine, done, seconds);
  }
  // Counts game time, not real time: 0.6 seconds are about 36 frames, run as fast as the machine
  // allows. Use runUntil to wait for the server, since its answers take real time.
  void runFor(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      io::WebClient::instance().poll();
      engine->frame(kFrame);
    }
  }
  // The order matters: Instance() is tested before it is dereferenced. Return animation and
  // pending scene are ruled out, and the current level must have a node, because openCurrentLevel
  // uses that node straight away.
  bool onHome() {
    return engine->scenes().activeSceneIndex() == Scenes::kHomeIndex && HomePanel::Instance() &&
           !HomePanel::Instance()->isReturnAnimating() && !engine->scenes().pendingScene() &&
           HomePanel::Instance()->levelNode(data->currentLeagueLevel) != nullptr;
  }
  // The scene can be active before its board is filled, so rows and the static flag are required
  // as well.
  bool onBoard() {
    GameManager* board = GameManager::Instance();
    return engine->scenes().activeSceneIndex() == Scenes::kGameIndex && board &&
           board->hintRowCount() > 0 && GameManager::AlldataGet;
  }
  // Taps the map's current node and waits for the board.
  void openCurrentLevel() {
    runFor(0.6);  // the carousel settles on the Home panel
    Level* node = HomePanel::Instance()->levelNode(data->currentLeagueLevel);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->isTappable());
    ASSERT_TRUE(engine->pointer().clickOn(node->node().name()));
    bool reached = runUntil([this] { return onBoard(); });
    // Fetched after the wait, since the board comes with the game scene. It is still null if that
    // scene never loaded, which is why the message below guards it.
    GameManager* board = GameManager::Instance();
    ASSERT_TRUE(reached) << "the board of level " << data->currentLeagueLevel << ": scene "
                         << engine->scenes().activeSceneIndex() << ", rows "
                         << (board ? board->hintRowCount() : -1) << ", built "
                         << GameManager::AlldataGet;
  }
  // Asks the server directly, past the client, so it shows what was really stored. An unreadable
  // answer fails the test but still returns a record, because ASSERT cannot be used in a function
  // with a result.
  User_detail account() {
    User_data user;
    std::string body =
        server.get("getmultiplayerrecord.php?game_id=" + std::string(StaticData::Game_ID) +
                   "&device_id=" + kDevice);
    EXPECT_TRUE(io::fromJson(body, user)) << body;
    return user.data;
  }
  // Registers another player with `points` overall league points.
  void addRival(const std::string& device, int points) {
    User_detail rival;
    rival.game_id = std::string(StaticData::Game_ID);
    rival.device_id = device;
    // Two posts are needed: the first makes the device known, the second updates it with the
    // points. Only the second status is checked.
    server.post("updatecoins.php", io::toJson(rival));
    rival.league_1 = std::to_string(points);
    long status = 0;
    server.post("updatecoins.php", io::toJson(rival), &status);
    ASSERT_LT(status, 400);
  }

  static io::DataFolder uniqueFolder() {
    return io::DataFolder(std::filesystem::temp_directory_path() /
                          ("verbora-e2e-client-" + std::to_string(getpid())));
  }

  // Members are destroyed in reverse order: the engine with its components goes first, then the
  // preferences they refer to, then the folder and the server.
  ServerRun server;
  io::DataFolder folder;
  std::unique_ptr<io::Prefs> prefs;
  std::unique_ptr<engine::Engine> engine;
  DataController* data = nullptr;
  APIManager* api = nullptr;
  StorageManagement* storage = nullptr;
};

TEST_F(LevelLoopTest, ThreeLevelsAcrossALeagueBoundaryThenALevelLeftMidway) {
  // The rivals are registered before the first frame runs, so they are on the server before the
  // client asks for anything.
  addRival("rival-a", 10);
  addRival("rival-b", 40);
  ASSERT_TRUE(runUntil([this] { return onHome(); })) << "the start-up chain did not reach Home";
  EXPECT_EQ(data->currentLeagueLevel, 1);
  EXPECT_EQ(data->totalCoin, 1000);

  int rankBefore = 0;
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(level);
    openCurrentLevel();
    // Every level loads a new game scene, so the panel is fetched again on each pass.
    LevelComplete* result = LevelComplete::Instance();
    ASSERT_NE(result, nullptr);
    // Read before the solve, while the ranking still shows the place held before this level's
    // points.
    rankBefore = result->scrollEffect ? result->scrollEffect->currentIndex : 0;
    Autoplayer player(*engine, *GameManager::Instance(), data->questionBank);
    EXPECT_GT(player.solve(), 0);
    ASSERT_TRUE(runUntil([result] {
      GameActivityManager* screen = GameActivityManager::Instance();
      return screen && screen->levelComplete->activeSelf() && result->nextButton->interactable();
    })) << "the level-complete panel never freed its buttons";
    // 15 points lie between the rivals' 10 and 40, which makes second place; before that the
    // player stood below it.
    if (level == 1) {
      // 15 points pass the rival with 10: the ranking shows the player higher.
      ASSERT_TRUE(runUntil([result] { return result->scrollEffect->currentIndex == 2; }, 20))
          << "rank before " << rankBefore << ", now " << result->scrollEffect->currentIndex;
      EXPECT_GT(rankBefore, 2);
    }
    GameActivityManager* screen = GameActivityManager::Instance();
    // Level 3 is the last of league 1, so only its win may open this panel. It is claimed and seen
    // to close before NextButton is clicked.
    EXPECT_EQ(screen->leagueComplete->activeSelf(), level == 3) << "the league-finish panel";
    if (screen->leagueComplete->activeSelf()) {
      ASSERT_TRUE(engine->pointer().clickOn("ClaimBtn"));
      ASSERT_TRUE(runUntil([screen] { return !screen->leagueComplete->activeSelf(); }, 10));
    }
    ASSERT_TRUE(engine->pointer().clickOn("NextButton"));
    // onHome() alone does not prove progress, so the wait also asks for the next level's number.
    ASSERT_TRUE(runUntil([this, level] {
      return onHome() && data->currentLeagueLevel == level + 1;
    })) << "the map did not advance after level "
        << level << ": level " << data->currentLeagueLevel << ", league " << data->currentLeague
        << ", coins " << data->totalCoin << ", scene " << engine->scenes().activeSceneIndex();
    Level* next = HomePanel::Instance()->levelNode(level + 1);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isTappable());
    EXPECT_TRUE(HomePanel::Instance()->levelNode(level)->isLevelFinish);
  }
  EXPECT_EQ(data->currentLeague, 2);
  // 1000 to start, 10 + 5 per flawless level, 25 for finishing league 1.
  EXPECT_EQ(data->totalCoin, 1070);

  // The server holds what the three levels reported.
  // Updates are sent as they happen; wait (in real time) until the last one landed.
  User_detail stored;
  // Each try stores its answer in stored, so the checks below read the very record that ended the
  // wait.
  EXPECT_TRUE(runUntil([&] { return (stored = account()).league_level == "4"; }, 20));
  EXPECT_EQ(stored.total_stars, "1070");
  // Three levels of 15 points. The 25 for finishing the league counts as coins only and is missing
  // here.
  EXPECT_EQ(stored.league_1, "45");
  EXPECT_EQ(stored.league_level, "4");
  EXPECT_EQ(stored.current_league, "2");

  // Level 4: one word, leave, reopen: the word is still found.
  openCurrentLevel();
  GameManager* board = GameManager::Instance();
  const LevelData level4 = data->questionBank;
  Autoplayer first(*engine, *board, level4);
  // One word may take several steps, so stepping goes on, a frame at a time, until the first word
  // counts as complete or the player has nothing left to do.
  ASSERT_TRUE(first.step());
  while (board->completeWord == 0 && first.step()) engine->frame(kFrame);
  // Lets the last trace settle, so that the check for exactly one word would notice a second.
  runFor(0.5);
  ASSERT_EQ(board->completeWord, 1);
  GameActivityManager::Instance()->onBackBtn();
  GameActivityManager::Instance()->onConfirmation(true);
  ASSERT_TRUE(runUntil([this] { return onHome(); }));
  // The record names level 4 for resuming, while the map stays on 4 because the level was not won.
  EXPECT_EQ(storage->playerStoreData.storeGame.id, 4);
  EXPECT_EQ(data->currentLeagueLevel, 4);
  openCurrentLevel();
  // Instance() is asked again because board pointed into the scene that was left.
  ASSERT_TRUE(runUntil([] { return GameManager::Instance()->completeWord == 1; }, 10))
      << "the found word was not restored";
}

}  // namespace
}  // namespace verbora::testing
