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
#include "tests/support/FakeAds.h"
#include "tests/support/FakeBackend.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace verbora::testing {

using testsupport::FakeAds;
using testsupport::FakeBackend;

// A sound player that writes what it was asked into a shared journal.
class RecordingPlayer : public SoundPlayer {
 public:
  RecordingPlayer(std::string name, std::vector<std::string>& journal)
      : m_name(std::move(name)), m_journal(journal) {}
  void play() override { m_journal.push_back(m_name + ":play"); }
  void playOneShot(const std::string& clip) override {
    m_journal.push_back(m_name + ":oneShot:" + clip);
  }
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
                  ("verbora-core-" + std::string(info->test_suite_name()) + "-" + info->name() +
                   "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder / "prefs.sqlite";
  }

  std::filesystem::path m_prefsPath;
  // Declared before the engine so that components' teardown still finds it.
  std::unique_ptr<io::Prefs> prefs;
  engine::Engine engine;
};

}  // namespace verbora::testing
