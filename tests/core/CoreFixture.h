#pragma once
// Shared set-up for the core tests: a headless engine with the three scenes
// registered (empty builders), a private settings file, and fakes for the
// backend, the advertising and the sound players that record what they were
// asked to do.

#include "core/AdsPort.h"
#include "core/BackendPort.h"
#include "core/Scenes.h"
#include "core/SoundPlayer.h"
#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace verbora::testing {

// A backend that records calls; leaderboard answers are given by the test.
class FakeBackend : public BackendPort {
 public:
  FakeBackend() { BackendPort::registerInstance(this); }
  ~FakeBackend() override { BackendPort::unregisterInstance(this); }

  void addCoin(int amount) override {
    calls.push_back("addCoin");
    added.push_back(amount);
  }
  void BuyDataItems(const BuyDatas& record) override {
    calls.push_back("BuyDataItems");
    spends.push_back(record);
  }
  void SetPowerUpsData(const Set_User_PowerUps& record) override {
    calls.push_back("SetPowerUpsData");
    powerUps.push_back(record);
  }
  bool isLeaderboardCallRequired() const override { return leaderboardRequired; }
  void callLeaderboardData(std::function<void(bool)> onDone) override {
    calls.push_back("callLeaderboardData");
    pendingLeaderboard.push_back(std::move(onDone));
  }
  const User_data& myUser() const override { return user; }
  const GameJson& gameJson() const override { return content; }
  std::string deviceId() const override { return "device-1"; }
  void checkConnection(std::function<void(bool)> onDone) override {
    calls.push_back("checkConnection");
    onDone(reachable);
  }
  bool reachable = true;  // what checkConnection answers

  // Answers the oldest pending leaderboard request.
  void answerLeaderboard(bool connected) {
    ASSERT_FALSE(pendingLeaderboard.empty());
    auto done = std::move(pendingLeaderboard.front());
    pendingLeaderboard.erase(pendingLeaderboard.begin());
    done(connected);
  }

  // Content with `count` levels numbered 1..count.
  void setLevelCount(int count) {
    content.levels_info.clear();
    for (int i = 1; i <= count; ++i) {
      LevelData level;
      level.level = i;
      content.levels_info.push_back(level);
    }
  }

  std::vector<std::string> calls;
  std::vector<int> added;
  std::vector<BuyDatas> spends;
  std::vector<Set_User_PowerUps> powerUps;
  std::vector<std::function<void(bool)>> pendingLeaderboard;
  bool leaderboardRequired = false;
  User_data user;
  GameJson content;
};

// Advertising that holds each request until the test answers it.
class FakeAds : public AdsPort {
 public:
  FakeAds() { AdsPort::registerInstance(this); }
  ~FakeAds() override { AdsPort::unregisterInstance(this); }

  void OnShowAppOpenFullAds(Completion action) override { appOpen.push_back(std::move(action)); }
  void OnShowFullAds(Completion action) override { full.push_back(std::move(action)); }
  void OnShowRewardedAds(Completion action) override { rewarded.push_back(std::move(action)); }
  bool isAdvertisingOn() const override { return on; }

  bool on = true;
  std::vector<Completion> appOpen;
  std::vector<Completion> full;
  std::vector<Completion> rewarded;
};

// A sound player that writes what it was asked into a shared journal.
class RecordingPlayer : public SoundPlayer {
 public:
  RecordingPlayer(std::string name, std::vector<std::string>& journal)
      : m_name(std::move(name)), m_journal(journal) {}
  void play() override { m_journal.push_back(m_name + ":play"); }
  void playOneShot(const std::string& clip) override { m_journal.push_back(m_name + ":oneShot:" + clip); }
  void stop() override { m_journal.push_back(m_name + ":stop"); }
  void setVolume(float volume) override {
    m_journal.push_back(m_name + ":volume:" + std::to_string(static_cast<int>(volume * 100)));
  }

 private:
  std::string m_name;
  std::vector<std::string>& m_journal;
};

class CoreTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  CoreTest() : m_prefsPath(uniquePrefsPath()), prefs(std::make_unique<io::Prefs>(m_prefsPath)) {
    for (int index : {Scenes::kStartupIndex, Scenes::kHomeIndex, Scenes::kGameIndex}) {
      std::string_view name = index == Scenes::kStartupIndex ? Scenes::kStartupName
                              : index == Scenes::kHomeIndex  ? Scenes::kHomeName
                                                             : Scenes::kGameName;
      engine.scenes().registerScene(index, std::string(name), [](engine::Engine&) {});
    }
  }
  ~CoreTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(m_prefsPath.parent_path(), ignored);
  }

  // Runs frames of 1/60 s for `seconds` of virtual time.
  void run(double seconds) { engine.runFor(seconds, kFrame); }
  void frame() { engine.frame(kFrame); }

  static std::filesystem::path uniquePrefsPath() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto folder = std::filesystem::path(::testing::TempDir()) /
                  ("verbora-core-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                   std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder / "prefs.sqlite";
  }

  std::filesystem::path m_prefsPath;
  // Declared before the engine so that components' teardown still finds it.
  std::unique_ptr<io::Prefs> prefs;
  engine::Engine engine;
};

}  // namespace verbora::testing
