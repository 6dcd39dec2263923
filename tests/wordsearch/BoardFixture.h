#pragma once
// Shared set-up of the board tests: a headless engine with a DataController
// and the plain board on private stored settings, levels loaded from the
// fixtures, and pointer helpers that trace cells by number. Every test runs
// under a watchdog, so a sequence that never ends fails instead of stalling.

#include "core/DataController.h"
#include "core/records/ContentRecords.h"
#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "engine/io/Random.h"
#include "tests/support/Watchdog.h"
#include "wordsearch/DefaultBoard.h"
#include "wordsearch/GameActivityPort.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/HintScript.h"
#include "wordsearch/MouseDetect.h"
#include "wordsearch/UpperSpelling.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace verbora::testing {

using testsupport::Watchdog;

// Reads a fixture level from tests/wordsearch/fixtures.
LevelData loadFixture(const std::string& fileName);

// A game screen stand-in that records what the board hands over.
class RecordingScreen : public GameActivityPort {
 public:
  RecordingScreen() { registerInstance(this); }
  ~RecordingScreen() override { unregisterInstance(this); }
  void showLevelComplete() override { ++levelCompleteCount; }
  int levelCompleteCount = 0;
};

class BoardFixture : public ::testing::Test {
 protected:
  BoardFixture();
  ~BoardFixture() override;

  // Builds `level` as a game of `mode` on level number `playLevel`.
  void startLevel(const LevelData& level, GameMode mode = GameMode::Tournament, int playLevel = 3);
  void startFixture(const std::string& fileName, GameMode mode = GameMode::Tournament,
                    int playLevel = 3);

  GameManager& game() { return *m_board.game.get(); }
  UpperSpelling& strip() { return *m_board.strip.get(); }
  DataController& data() { return *m_data; }
  io::Prefs& prefs() { return *m_prefs; }
  engine::Engine& engine() { return m_engine; }
  MouseDetect& cell(int number);
  HintScript& row(int index);

  // Pointer gestures on cells by number.
  void press(int number);
  void moveOnto(int number);
  void release();
  // Press on the first, move over the rest, release.
  void trace(const std::vector<int>& cells);
  // The trail's cell numbers, in order.
  std::vector<int> trailNumbers();
  // The strip's letters, in order.
  std::string stripLetters();
  // Runs frames for `seconds` of game time.
  void run(double seconds) { m_engine.runFor(seconds); }
  // Rebuilds everything on the same stored settings (the level reopened).
  void reopen(const LevelData& level, GameMode mode, int playLevel);

  // Removes the settings file (and SQLite's companions) after the settings closed.
  struct TempFile {
    std::filesystem::path path;
    ~TempFile() {
      std::error_code ignored;
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(path.string() + suffix, ignored);
      }
    }
  };

  Watchdog m_watchdog;
  TempFile m_prefsFile;
  std::filesystem::path& m_prefsPath = m_prefsFile.path;
  std::unique_ptr<io::Prefs> m_prefs;
  io::Random m_random{20240611};
  RecordingScreen m_screen;
  engine::Engine m_engine;
  DataController* m_data = nullptr;
  DefaultBoard m_board;
  int m_readyCount = 0;
  engine::Subscription m_ready;
};

}  // namespace verbora::testing
