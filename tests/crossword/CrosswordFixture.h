#pragma once
// Shared set-up of the crossword tests: a headless engine with a
// DataController on private settings, the default crossword panel built on
// the sample catalogue of tests/crossword/data, hooks that record sounds
// and level-complete calls, and a seeded random generator.

#include "core/DataController.h"
#include "crossword/CrosswordPanel.h"
#include "crossword/GameController.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/io/Prefs.h"
#include "engine/io/Random.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace verbora::Tessarel::testing {

// The folder of the sample content.
std::filesystem::path dataFolder();
// The text of a sample level file.
std::string levelText(const std::string& fileName);

class CrosswordFixture : public ::testing::Test {
 protected:
  CrosswordFixture();
  ~CrosswordFixture() override;

  // Runs frames until the extra-word set has arrived; fails after a few
  // seconds of real time instead of hanging.
  void waitForExtraWords();
  // Opens the sample level with this game-level number.
  void open(int gameLevelNumber);
  // Runs `seconds` of frames.
  void run(double seconds) { m_engine.runFor(seconds); }

  GameController& controller() { return *m_panel.controller; }
  ActiveLevel& level() { return *controller().CurrentActiveLevel(); }
  LevelSaveData& record() { return level().levelSaveData; }
  DataController& data() { return *m_data; }
  io::Prefs& prefs() { return *m_prefs; }
  engine::Engine& engine() { return m_engine; }
  int wrongWords() { return m_prefs->getInt(GameController::kIsWrongWordKey, -1); }

  std::vector<std::string> sounds;
  int levelCompleteCalls = 0;
  int readyEvents = 0;
  std::vector<std::string> dictionaryWords;

 private:
  std::filesystem::path m_prefsPath;
  std::unique_ptr<io::Prefs> m_prefs;
  io::Random m_random{7};
  engine::Engine m_engine;
  DataController* m_data = nullptr;
  CrosswordPanel m_panel;
  engine::Subscription m_ready;
};

}  // namespace verbora::Tessarel::testing
