// Building an 8X8 board, and one pointer move over it (hit test, trail
// update, strip update).

#include "core/DataController.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/PointerRouter.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Prefs.h"
#include "wordsearch/DefaultBoard.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/MouseDetect.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace verbora {
namespace {

LevelData level8x8() {
  std::ifstream in(std::string(VERBORA_SOURCE_DIR) + "/tests/wordsearch/fixtures/level_8x8.json");
  std::stringstream text;
  text << in.rdbuf();
  LevelData level;
  io::fromJson(text.str(), level);
  return level;
}

struct Scene {
  explicit Scene(const std::string& name)
      : path(std::filesystem::temp_directory_path() / name),
        prefs((std::filesystem::remove(path), path)) {
    data = &engine.createNode("Data").addComponent<DataController>(prefs);
    board = buildDefaultBoard(engine.canvas(), &prefs);
    data->questionBank = level8x8();
    data->gamemode = GameMode::Event;  // nothing is saved, so the store stays out of the figure
    engine.frame(1.0 / 60.0);
  }
  ~Scene() { std::filesystem::remove(path); }
  std::filesystem::path path;
  io::Prefs prefs;
  engine::Engine engine;
  DataController* data = nullptr;
  DefaultBoard board;
};

// GameStart on an 8X8 level in a fresh game scene: 64 cells and 10 hint
// rows created, named and started, and the board reported ready. Making and
// tearing down the scene is not timed.
void BM_BuildBoard8x8(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>("verbora-bench-fresh.sqlite");
    state.ResumeTiming();
    scene->board.game->GameStart();
    benchmark::DoNotOptimize(scene->board.game->cells().size());
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildBoard8x8)->Unit(benchmark::kMicrosecond);

// GameStart over a previous board, with the frame that frees the old board
// and lays out the new one: the whole cost of a rebuild.
void BM_RebuildBoard8x8(benchmark::State& state) {
  Scene scene("verbora-bench-build.sqlite");
  for (auto _ : state) {
    scene.board.game->GameStart();
    scene.engine.frame(1.0 / 60.0);
  }
}
BENCHMARK(BM_RebuildBoard8x8)->Unit(benchmark::kMicrosecond);

// One move of a pressed pointer from a cell onto its right neighbour: hit
// test, exit/enter, the trail grows by one cell and the strip by one tile.
// Untimed, the finger moves back (cutting the trail) and a frame runs, as
// it would between two moves, so removed tiles do not pile up.
void BM_PointerMove8x8(benchmark::State& state) {
  Scene scene("verbora-bench-move.sqlite");
  scene.board.game->GameStart();
  scene.engine.frame(1.0 / 60.0);
  GameManager& game = *scene.board.game;
  engine::PointerRouter& pointer = scene.engine.pointer();
  const engine::Vec2 first = game.cellByNumber(1)->node().worldCenter();
  const engine::Vec2 second = game.cellByNumber(2)->node().worldCenter();
  pointer.pressAt(first);
  for (auto _ : state) {
    pointer.moveTo(second);
    state.PauseTiming();
    pointer.moveTo(first);
    scene.engine.runFor(0.25);
    state.ResumeTiming();
  }
  pointer.release();
}
BENCHMARK(BM_PointerMove8x8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace verbora
