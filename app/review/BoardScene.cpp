/*
 * Builds the word-search board by itself, on a fixture level read from the assets folder or,
 * failing that, on a small built-in one. Everything hangs under one stretched root node: first the
 * throw-away settings, then the game state with its level and coins, then the default board. State
 * and board share the one Prefs that FixtureSettings owns, so that component has to exist before
 * either. The game starts last, once the level is set and the board's sound is routed.
 */
#include "app/review/BoardScene.h"

#include "app/scenes/AppServices.h"
#include "app/scenes/BoardSound.h"
#include "app/theme/ArtKit.h"
#include "app/theme/Looks.h"
#include "app/theme/Palette.h"
#include "core/DataController.h"
#include "engine/core/Engine.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SceneKit.h"
#include "wordsearch/DefaultBoard.h"
#include "wordsearch/GameManager.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace verbora::review {
namespace {

using engine::Node;
using engine::Vec2;

// The fixture board keeps its settings in a throw-away file, so looking at
// the board never touches the player's own progress. Owned by the scene's
// root, it outlives the board's components (children go first).
class FixtureSettings : public engine::Component {
 public:
  FixtureSettings() {
    m_path = std::filesystem::temp_directory_path() /
             ("verbora-fixture-" + std::to_string(::getpid()) + ".sqlite");
    std::error_code ec;
    // Process ids are reused, so a run that ended without its destructor may have left a file of
    // this name; it goes before Prefs opens it.
    std::filesystem::remove(m_path, ec);
    m_prefs = std::make_unique<io::Prefs>(m_path);
    setFrameCalls(FrameCalls::None);
  }
  ~FixtureSettings() override {
    // Prefs is released before its files are deleted; as a member it would otherwise outlive this
    // body.
    m_prefs.reset();
    std::error_code ec;
    // SQLite can keep -wal, -shm and -journal files beside the database.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::filesystem::remove(m_path.string() + suffix, ec);
    }
  }
  io::Prefs& prefs() { return *m_prefs; }

 private:
  std::filesystem::path m_path;
  std::unique_ptr<io::Prefs> m_prefs;
};

LevelData loadFixtureLevel() {
  LevelData level;
  std::filesystem::path path = theme::defaultAssetsFolder() / "fixtures" / "board_level.json";
  std::ifstream in(path);
  std::string text(std::istreambuf_iterator<char>(in), {});
  std::string error;
  if (text.empty() || !io::fromJson(text, level, &error)) {
    io::logWarning("scenes", "fixture level unreadable, using a built-in one", {{"error", error}});
    // A failed parse may have filled some fields, so the fallback starts from an empty level.
    level = {};
    level.grid_type = "3X2";
    // The words take cells 1 to 3 and 4 to 6, together the six cells of a 3X2 grid.
    level.words = {{"SEA", "1,2,3", {"Salty water", ""}},
                   {"BAY", "4,5,6", {"A curve of coast", ""}}};
  }
  return level;
}

}  // namespace

void buildBoardScene(engine::Engine& engine, const AppServices& services) {
  Node& scene = ui::stretch(engine.canvas(), "BoardScene");
  auto& settings = scene.addComponent<FixtureSettings>();
  ui::addPanel(ui::stretch(scene, "Background"), theme::background());

  Node& state = scene.createChild("GameState");
  auto& data = state.addComponent<DataController>(settings.prefs());
  data.questionBank = loadFixtureLevel();
  data.totalCoin = 1250;
  data.currentPlayLevel = data.questionBank.level;

  DefaultBoard board =
      buildDefaultBoard(scene, theme::boardLook(data.questionBank), &settings.prefs());
  GameManager& game = *board.game;
  scenes::routeBoardSound(game, services);
  game.GameStart();
}

}  // namespace verbora::review
