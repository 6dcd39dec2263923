#pragma once
// Shared set-up for the level-loop tests (ranking, level map, game screen):
// a headless engine with the three scenes registered, private settings and
// data folder, the long-lived services on a node kept across scenes
// (DataController, APIManager on a recording transport, StorageManagement),
// and a content port that serves the test's levels. The fakes record what
// they were asked to do.

#include "backend/APIManager.h"
#include "backend/StorageManagement.h"
#include "backend/WebTransport.h"
#include "core/AdsPort.h"
#include "core/BackendPort.h"
#include "core/DataController.h"
#include "core/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/DataFolder.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Prefs.h"
#include "tests/support/FakeAds.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FakeTransport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace verbora::testing {

inline constexpr const char* kPlayerDevice = "device-1";

// Holds every call; the test answers them (or answerAll) when it decides.
using RecordingTransport = FakeTransport;

// The content, coins and device id the game state reads through BackendPort;
// a leaderboard refresh succeeds at once.
struct ContentPort : testsupport::FakeBackend {
  ContentPort() { leaderboardAnswer = true; }
};

// Advertising that holds each full-screen and rewarded request until the
// test answers it; the app-open one passes at once.
struct HeldAds : testsupport::FakeAds {
  HeldAds() { holdAppOpen = false; }
};

class LoopTest : public ::testing::Test {
 public:
  // A ranking of players with these points, in order; the player is at
  // 1-based `playerPlace` (0 = absent). Ranks are the positions.
  static std::vector<LeaderboardInfo> ranking(const std::vector<int>& points, int playerPlace) {
    std::vector<LeaderboardInfo> rows;
    for (std::size_t i = 0; i < points.size(); ++i) {
      LeaderboardInfo row;
      row.rank = static_cast<int>(i) + 1;
      row.total_league_points = std::to_string(points[i]);
      row.avatar_name = "Player " + std::to_string(i + 1);
      row.current_avatar = "avatar_" + std::to_string(i % 8 + 1);
      row.device_id =
          static_cast<int>(i) + 1 == playerPlace ? kPlayerDevice : "other-" + std::to_string(i);
      rows.push_back(row);
    }
    return rows;
  }

 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  LoopTest()
      : m_folderPath(uniqueFolder()),
        prefs(std::make_unique<io::Prefs>(m_folderPath / "prefs.sqlite")),
        folder(m_folderPath / "data") {
    WebTransport::setInstance(&transport);
    for (int index : {Scenes::kStartupIndex, Scenes::kHomeIndex, Scenes::kGameIndex}) {
      engine.scenes().registerScene(index, "scene" + std::to_string(index), [](engine::Engine&) {});
    }
    engine::Node& services = engine.createNode("Services");
    engine.keepAcrossScenes(services);
    data = &services.addComponent<DataController>(*prefs);
    api = &services.addComponent<APIManager>();
    api->uuid = kPlayerDevice;
    api->baseURL = "http://backend.test/";
    api->probeURL = "http://probe.test/";
    api->setTransport(&transport);
    storage = &services.addComponent<StorageManagement>();
    storage->setDataFolder(&folder);
    data->LeagueList = {
        {1, "", 1, 10, ""}, {2, "", 11, 20, ""}, {3, "", 21, 30, ""}, {4, "", 31, 40, ""}};
  }
  ~LoopTest() override {
    WebTransport::setInstance(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(m_folderPath, ignored);
  }

  void run(double seconds) { engine.runFor(seconds, kFrame); }
  void frame() { engine.frame(kFrame); }

  // Content of `count` levels numbered 1..count; every number in `bonus` is a bonus level.
  void setLevels(int count, std::vector<int> bonus = {}) {
    content.content.levels_info.clear();
    for (int i = 1; i <= count; ++i) {
      LevelData level;
      level.level = i;
      level.bonus_level = std::find(bonus.begin(), bonus.end(), i) != bonus.end() ? 1 : 0;
      content.content.levels_info.push_back(level);
    }
  }

  // The profile updates APIManager sent, parsed.
  std::vector<User_detail> profileUpdates() const {
    std::vector<User_detail> records;
    for (const auto& call : transport.callsTo("updatecoins.php")) {
      User_detail record;
      if (io::fromJson(call->body, record)) records.push_back(record);
    }
    return records;
  }

  static std::filesystem::path uniqueFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto path = std::filesystem::path(::testing::TempDir()) /
                ("verbora-loop-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                 std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }

  std::filesystem::path m_folderPath;
  std::unique_ptr<io::Prefs> prefs;
  io::DataFolder folder;
  RecordingTransport transport;
  ContentPort content;
  HeldAds ads;
  engine::Engine engine;
  DataController* data = nullptr;
  APIManager* api = nullptr;
  StorageManagement* storage = nullptr;
};

}  // namespace verbora::testing
