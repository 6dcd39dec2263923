// The real headless game (the app's own scenes) against a real
// verbora-server with a FaultProxy between them, one row per fault. In each
// row the player earns coins and taps the next level while the fault lasts;
// the row checks how many requests the game makes over a fixed stretch of
// the engine's clock (a wait, never a hot loop), what the player sees (the
// level, or "Connection Lost" with its retry instead of an endless loading
// box), and, once the fault is gone, that the server holds exactly the coins
// earned: nothing lost, nothing doubled.

#include "app/scenes/AppServices.h"
#include "app/scenes/SceneRegistry.h"
#include "backend/APIManager.h"
#include "core/DataController.h"
#include "core/ErrorManager.h"
#include "core/Scenes.h"
#include "core/StaticData.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/DataFolder.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Prefs.h"
#include "engine/io/WebClient.h"
#include "engine/ui/Label.h"
#include "home/HomePanel.h"
#include "home/Level.h"
#include "tests/e2e/ServerRun.h"
#include "tests/support/FaultProxy.h"
#include "wordsearch/GameActivityManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace verbora::testing {
namespace {

using testsupport::Fault;
using testsupport::FaultProxy;
using namespace std::chrono_literals;

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kDevice = "fault-table-player";

class FaultTableTest : public ::testing::Test {
 protected:
  FaultTableTest() : server(12, 599, proxy.baseUrl()), folder(server.folder() / "client") {}

  void SetUp() override {
    ASSERT_TRUE(proxy.unavailable().empty()) << proxy.unavailable();
    ASSERT_TRUE(server.unavailable().empty()) << server.unavailable();
    proxy.setTarget(server.port());
    // Short time-outs so that a hung request ends within the row.
    saved = io::WebClient::instance().defaultTimeouts();
    io::WebClient::instance().setDefaultTimeouts({1000ms, 1500ms});
    prefs = std::make_unique<io::Prefs>(folder.root() / "prefs.sqlite");
    services.prefs = prefs.get();
    services.folder = &folder;
    services.serverUrl = proxy.baseUrl();
    services.deviceId = kDevice;
    engine = std::make_unique<engine::Engine>();
    scenes::registerGameScenes(*engine, services);
    engine->scenes().loadScene(Scenes::kStartupIndex);
  }
  void TearDown() override {
    engine.reset();
    io::WebClient::instance().setDefaultTimeouts(saved);
  }

  void frame() {
    io::WebClient::instance().pollFor(1ms);
    engine->frame(kFrame);
  }
  // Frames until `done`; false after `seconds` of real time (the watchdog).
  bool runUntil(const std::function<bool()>& done, double seconds = 60) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      frame();
    }
    return true;
  }
  // `seconds` of the engine's clock.
  void runFor(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) frame();
  }
  bool onHome() {
    return engine->scenes().activeSceneIndex() == Scenes::kHomeIndex && HomePanel::Instance() &&
           !HomePanel::Instance()->isReturnAnimating() && !engine->scenes().pendingScene();
  }
  int serverCoins() {
    User_data user;
    const std::string body =
        server.get("getmultiplayerrecord.php?game_id=" + std::string(StaticData::Game_ID) +
                   "&device_id=" + kDevice);
    EXPECT_TRUE(io::fromJson(body, user)) << body;
    return std::atoi(user.data.total_stars.c_str());
  }

  FaultProxy proxy;
  ServerRun server;
  io::DataFolder folder;
  io::WebClient::Timeouts saved;
  std::unique_ptr<io::Prefs> prefs;
  scenes::AppServices services;
  std::unique_ptr<engine::Engine> engine;
};

TEST_F(FaultTableTest, NoFaultMakesAHotLoopHidesTheServerBehindALoadingBoxOrLosesACoin) {
  ASSERT_TRUE(runUntil([this] { return onHome(); })) << "the start-up chain did not reach Home";
  DataController* data = DataController::Instance();
  ErrorManager* errors = ErrorManager::Instance();
  APIManager* api = APIManager::Instance();
  ASSERT_TRUE(data && errors && api);

  struct Row {
    Fault fault;
    bool levelOpens;  // while the fault lasts; else the panel with its retry
  };
  const Row rows[] = {
      {Fault::Delay, true},
      {Fault::Hang, false},
      {Fault::Reset, false},
      {Fault::Status500, false},
      {Fault::Status503, false},
      {Fault::Garbage, false},
      {Fault::DropAfterAccept, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testsupport::faultName(row.fault));
    ASSERT_TRUE(runUntil([this] { return onHome(); }));
    runFor(0.6);  // the carousel settles on the map
    ASSERT_TRUE(runUntil([&] { return api->outbox().empty(); }));
    // A probe still hanging from the last row may end in a late panel; the
    // player closes it before the next row starts.
    ASSERT_TRUE(runUntil([] { return io::WebClient::instance().activeCount() == 0; }));
    if (errors->isShown()) errors->onCloseError();
    runFor(0.5);
    const int before = serverCoins();
    proxy.setFault(row.fault, 300ms);
    proxy.resetCount();

    data->UpdateCoin(25, true);
    api->setLeaderboardCallRequired(true);
    Level* node = HomePanel::Instance()->levelNode(data->currentLeagueLevel);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->isTappable());
    ASSERT_TRUE(engine->pointer().clickOn(node->node().name()));
    frame();
    ASSERT_TRUE(data->isLoading || engine->scenes().activeSceneIndex() == Scenes::kGameIndex)
        << "the tap on level " << data->currentLeagueLevel << " did nothing; panel "
        << errors->isShown();
    runFor(60);
    const std::size_t firstMinute = proxy.requestCount();
    proxy.resetCount();
    if (row.levelOpens) {
      EXPECT_EQ(engine->scenes().activeSceneIndex(), Scenes::kGameIndex);
      EXPECT_FALSE(errors->isShown());
    } else {
      // What the player sees: the panel with its retry, not a loading box.
      EXPECT_EQ(engine->scenes().activeSceneIndex(), Scenes::kHomeIndex)
          << "the level never opens by itself";
      EXPECT_TRUE(errors->isShown());
      EXPECT_EQ(errors->errorTitle->text(), "Connection Lost");
      EXPECT_TRUE(errors->hasRetry());
      EXPECT_EQ(errors->buttonTxt->text(), "Retry");
      EXPECT_FALSE(data->isLoading);
      runFor(60);
      std::printf("fault %s: %zu requests in the first minute, %zu in the second\n",
                  testsupport::faultName(row.fault), firstMinute, proxy.requestCount());
      // Once the waits reach their cap the game asks a few times a minute.
      EXPECT_LE(proxy.requestCount(), 10u) << "second minute";
    }
    // The first minute holds the quick early retries and their probes, still
    // a small number where a loop without a wait made hundreds.
    EXPECT_LE(firstMinute, 40u);
    EXPECT_GE(firstMinute, 2u);

    proxy.setFault(Fault::None);
    if (!row.levelOpens) {
      engine::Node* button = errors->errorBox ? errors->errorBox->findChild("CloseBtn") : nullptr;
      ASSERT_NE(button, nullptr);
      engine->pointer().clickAt(button->worldCenter());
      ASSERT_TRUE(runUntil([this] {
        return engine->scenes().activeSceneIndex() == Scenes::kGameIndex;
      })) << "the retry did not open the level: panel "
          << errors->isShown() << ", retry " << errors->hasRetry() << ", loading "
          << data->isLoading << ", scene " << engine->scenes().activeSceneIndex() << ", requests "
          << proxy.requestCount() << " "
          << (proxy.requestLines().empty() ? "" : proxy.requestLines().back());
    }
    ASSERT_TRUE(runUntil([&] { return api->outbox().empty(); }))
        << "the coins never reached the server";
    EXPECT_EQ(serverCoins(), before + 25) << "nothing lost, nothing doubled";
    EXPECT_EQ(data->totalCoin, before + 25);
    runFor(0.5);
    GameActivityManager::Instance()->onConfirmation(true);  // back to the map
  }
}

// Coins earned while the server cannot be reached, the game closed before
// it came back: the next launch sends them before it reads the account, so
// the server has them and the game shows them.
TEST_F(FaultTableTest, CoinsEarnedWhileTheServerIsDownReachItAfterARestart) {
  ASSERT_TRUE(runUntil([this] { return onHome(); })) << "the start-up chain did not reach Home";
  ASSERT_TRUE(runUntil([] { return APIManager::Instance()->outbox().empty(); }));
  const int before = serverCoins();
  proxy.setFault(Fault::Reset);
  DataController::Instance()->UpdateCoin(40, true);
  runFor(5);
  ASSERT_FALSE(APIManager::Instance()->outbox().empty());
  APIManager::Instance()->flushOutbox();  // what the game does on exit
  engine.reset();
  EXPECT_EQ(serverCoins(), before);

  proxy.setFault(Fault::None);
  engine = std::make_unique<engine::Engine>();
  scenes::registerGameScenes(*engine, services);
  engine->scenes().loadScene(Scenes::kStartupIndex);
  ASSERT_TRUE(runUntil([this] { return onHome(); })) << "the second launch did not reach Home";
  EXPECT_TRUE(APIManager::Instance()->outbox().empty());
  EXPECT_EQ(serverCoins(), before + 40);
  EXPECT_EQ(DataController::Instance()->totalCoin, before + 40);
}

}  // namespace
}  // namespace verbora::testing
