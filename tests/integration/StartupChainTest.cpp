// The start-up chain of the headless game against the real verbora-server
// on loopback: remote configuration, registration, content, leaderboard,
// the splash screen and the app-open advertisement.

#include "backend/APIManager.h"
#include "backend/RemoteConfigManager.h"
#include "backend/StorageManagement.h"
#include "core/ActionsContainer.h"
#include "core/DataController.h"
#include "core/LogManager.h"
#include "core/Scenes.h"
#include "core/SplashScreen.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/io/WebClient.h"
#include "services/AdPanel.h"
#include "services/AdsManager.h"
#include "tests/support/ServerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>

namespace verbora {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Gives each test its own temporary folder, server object and device id. Launches within one test
// share them, so a second launch finds what the first one saved.
class StartupChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path binary = std::filesystem::path(VERBORA_BIN_DIR) / "verbora-server";
    // A skip here leaves SetUp before root and server are set. TearDown still runs, which is why
    // it checks root before deleting anything.
    if (!std::filesystem::exists(binary))
      GTEST_SKIP() << "verbora-server is not built (" << binary << "); skipped";
    root = std::filesystem::temp_directory_path() /
           ("verbora-startup-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(root / "server-data");
    std::filesystem::create_directories(root / "content");
    std::filesystem::create_directories(root / "game");
    // The smallest content the game can play through: one 3x3 level whose word CAT lies on cells
    // 0, 1 and 2. The temporary stream closes at the end of the statement, so the file is complete
    // before a server is started.
    std::ofstream(root / "content" / "verbora_json2")
        << R"({"levels_info":[{"level":1,"bonus_level":0,"grid_type":"3x3","image_url":"","image_download":"",)"
           R"("words":[{"word":"CAT","word_gridposition":"0,1,2","hint":["pet",""]}]}],"events":[]})";
    server = std::make_unique<testsupport::ServerProcess>(binary, root / "server-data",
                                                          root / "content");
    gameFolder = std::make_unique<io::DataFolder>(root / "game");
    deviceId = "it-" + std::to_string(std::random_device{}());
    // The sink keeps a pointer to this fixture, so TearDown has to remove it before logLines goes
    // away.
    io::setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
  }
  void TearDown() override {
    io::setLogSink({});
    io::setDebugLogging(false);
    // The server object goes before the folders that its process works in are deleted.
    server.reset();
    if (!root.empty()) std::filesystem::remove_all(root);
  }

  // One launch of the game: the start-up scene with its services, and an
  // empty home scene.
  struct Launch {
    engine::Engine engine;
    std::unique_ptr<io::Prefs> prefs;
    APIManager* api = nullptr;
    bool reachedTemplate = false;
    bool reachedHomeReady = false;
    bool sawAdPanel = false;
    engine::SubscriptionSet subscriptions;
  };

  // Builds a game whose services and splash screen are created when the start-up scene loads. The
  // caller owns the result and has to drive it with run, since no frame runs here.
  std::unique_ptr<Launch> launch(const std::string& serverUrl) {
    setenv("VERBORA_SERVER_URL", serverUrl.c_str(), 1);
    auto game = std::make_unique<Launch>();
    // Each launch opens the same settings file again, which is how the second launch can know
    // about the first.
    game->prefs = std::make_unique<io::Prefs>(root / "game" / "prefs.sqlite");
    // The callbacks below use this plain pointer. It stays valid when the unique_ptr is returned,
    // because the Launch itself does not move on the heap.
    Launch* g = game.get();
    game->engine.scenes().registerScene(
        Scenes::kStartupIndex, std::string(Scenes::kStartupName),
        [this, g](engine::Engine& engine) {
          engine::Node& services = engine.createNode("Services");
          engine.keepAcrossScenes(services);
          services.addComponent<LogManager>().isDebug = true;
          services.addComponent<DataController>(*g->prefs);
          g->api = &services.addComponent<APIManager>();
          g->api->uuid = deviceId;
          services.addComponent<AdsManager>();
          auto& config = services.addComponent<RemoteConfigManager>();
          config.setDataFolder(gameFolder.get());
          services.addComponent<StorageManagement>().setDataFolder(gameFolder.get());
          engine.createNode("Splash").addComponent<SplashScreen>(*g->prefs);
        });
    game->engine.scenes().registerScene(Scenes::kHomeIndex, std::string(Scenes::kHomeName),
                                        [](engine::Engine&) {});
    // Subscribed before loadScene, so an event raised while the scene is being built would be
    // noted as well.
    game->subscriptions +=
        ActionsContainer::OnTemplateDataReceived.subscribe([g] { g->reachedTemplate = true; });
    game->subscriptions +=
        ActionsContainer::OnReadyToJumpHome.subscribe([g] { g->reachedHomeReady = true; });
    game->engine.scenes().loadScene(Scenes::kStartupIndex);
    return game;
  }

  // Runs frames (polling the network) until `done`, within `virtualSeconds`
  // of game time and a real-time watchdog.
  bool run(Launch& game, const std::function<bool()>& done, double virtualSeconds) {
    // Two limits apply: 30 virtual seconds are about 1800 frames however fast they run, while the
    // watchdog ends a run that takes over 60 s of real time.
    const auto watchdog = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (double t = 0; t < virtualSeconds; t += kFrame) {
      if (done()) return true;
      if (std::chrono::steady_clock::now() > watchdog) {
        ADD_FAILURE() << "watchdog: no progress in 60 s of real time";
        return false;
      }
      // The network is polled ahead of the frame, so the frame can act on replies that have just
      // come in.
      io::WebClient::instance().pollFor(std::chrono::milliseconds(2));
      game.engine.frame(kFrame);
      // The panel may be gone again by the time the run ends, so a sighting in one frame is kept
      // for good.
      if (game.engine.findNode(AdPanel::kPanelName)) game.sawAdPanel = true;
    }
    // The last frame may have met the condition after the check at the top of the loop.
    return done();
  }
  // Counts lines holding the text, not occurrences: a line that has it twice counts once.
  int countLines(std::string_view text) const {
    int n = 0;
    for (const auto& line : logLines) n += line.find(text) != std::string::npos;
    return n;
  }

  std::filesystem::path root;
  std::unique_ptr<testsupport::ServerProcess> server;
  std::unique_ptr<io::DataFolder> gameFolder;
  std::string deviceId;
  std::vector<std::string> logLines;
};

// Two launches against one running server, with the same device id and settings. The inner blocks
// destroy the first game before the second opens the same files.
TEST_F(StartupChainTest, FirstLaunchRegistersOnceAndSecondLaunchShowsTheAppOpenAd) {
  ASSERT_TRUE(server->start(0, {"--ad-show", "1"})) << server->error();
  {
    auto game = launch(server->url());
    ASSERT_TRUE(run(
        *game, [&] { return game->engine.scenes().activeSceneIndex() == Scenes::kHomeIndex; }, 30));
    EXPECT_TRUE(game->reachedTemplate);
    EXPECT_TRUE(game->reachedHomeReady);
    EXPECT_FALSE(game->sawAdPanel);  // the first launch goes straight home
    EXPECT_EQ(countLines("Create User Success: "), 1);
    EXPECT_EQ(game->api->myUser().data.device_id, deviceId);
    EXPECT_EQ(game->api->myUser().data.total_stars, "1000");
    ASSERT_NE(DataController::Instance(), nullptr);
    EXPECT_EQ(DataController::Instance()->totalCoin, 1000);
    EXPECT_EQ(DataController::Instance()->PowerBomb, 2);
  }
  // Without this the registration line of the first launch would still be counted, and the check
  // for 0 below would fail.
  logLines.clear();
  {
    auto game = launch(server->url());
    ASSERT_TRUE(run(
        *game, [&] { return game->engine.scenes().activeSceneIndex() == Scenes::kHomeIndex; }, 30));
    EXPECT_TRUE(game->sawAdPanel);
    EXPECT_EQ(countLines("Create User Success: "), 0);  // known now
    EXPECT_EQ(countLines("Showing App open interstitial ad."), 1);
  }
}

TEST_F(StartupChainTest, ServerDownAtStartProbesWithGrowingWaitsThenCompletes) {
  ASSERT_TRUE(server->start(0)) << server->error();
  const int port = server->port();
  // Starting on port 0 and stopping again is how the test gets a port number that was free a
  // moment ago.
  server->stop();  // the port is known and nothing listens on it

  auto game = launch("http://127.0.0.1:" + std::to_string(port) + "/");
  // The condition is never true, so run plays the full 5 virtual seconds and returns false; the
  // result is left unused on purpose.
  run(
      *game, [] { return false; }, 5.0);
  // Probes at 0 s, after 1 to 2 s and after 2 to 4 s more (jittered,
  // doubling waits), each refused; nothing else was asked for.
  EXPECT_GE(countLines("Internet error: "), 2);
  // With the shortest waits the probes fall at 0, 1 and 3 s, and the next no earlier than 7 s.
  // With the longest they fall at 0, 2 and 6 s. So 5 s hold three probes at most and two at least.
  EXPECT_LE(countLines("Internet error: "), 3);
  EXPECT_EQ(countLines("FetchCompleteData"), 0);
  EXPECT_EQ(countLines("URL path: "), 0);
  EXPECT_FALSE(game->reachedTemplate);

  // The same port is needed, because the running game keeps the address it was launched with. The
  // game is not launched again: its own next probe has to find the server and carry the chain on
  // to home.
  ASSERT_TRUE(server->start(port)) << server->error();
  ASSERT_TRUE(run(
      *game, [&] { return game->engine.scenes().activeSceneIndex() == Scenes::kHomeIndex; }, 30));
  EXPECT_TRUE(game->reachedTemplate);
  EXPECT_EQ(countLines("Create User Success: "), 1);
}

}  // namespace
}  // namespace verbora
