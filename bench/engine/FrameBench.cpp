// One engine frame over a board of cells, each an Image with a Label child,
// laid out by a GridLayout, with a handful of per-frame components.

#include "engine/core/Engine.h"
#include "engine/core/NodeTweens.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace verbora;

// Stands in for the few controllers a scene runs every frame.
struct Ticker : engine::Component {
  int ticks = 0;
  void update() override { ++ticks; }
};

std::unique_ptr<engine::Engine> buildBoard(int cells) {
  auto e = std::make_unique<engine::Engine>();
  engine::Node& board = e->createNode("Board");
  board.setSizeDelta({1000, 1800});
  auto& grid = board.addComponent<ui::GridLayout>();
  grid.setColumnCount(25);
  grid.setCellSize(38);
  grid.setSpacing({2, 2});
  for (int i = 0; i < cells; ++i) {
    engine::Node& cell = board.createChild(std::to_string(i + 1));
    cell.addComponent<ui::Image>().setShape({12.0});
    engine::Node& letter = cell.createChild("Spelling");
    letter.stretchToParent();
    letter.addComponent<ui::Label>("A").setRaycastTarget(false);
  }
  for (int i = 0; i < 8; ++i)
    e->createNode("Controller" + std::to_string(i)).addComponent<Ticker>();
  for (int i = 0; i < 3; ++i) e->frame(1.0 / 60);  // starts, first layout
  return e;
}

// Nothing changes: the frame is the update list, the scheduler, the tweens
// and a layout pass that an unchanged tree skips.
void BM_StaticFrame(benchmark::State& state) {
  auto e = buildBoard(static_cast<int>(state.range(0)));
  for (auto _ : state) e->frame(1.0 / 60);
  state.counters["nodes"] = static_cast<double>(e->nodeCount());
}
BENCHMARK(BM_StaticFrame)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One cell moving by a tween: every frame dirties the tree, so the full
// layout pass (grid included) runs.
void BM_FrameWithOneTween(benchmark::State& state) {
  auto e = buildBoard(static_cast<int>(state.range(0)));
  engine::Node& cell = *e->findNode("1");
  engine::tween::rotate(cell, 360, 1e9).setEase(engine::Ease::Linear);
  for (auto _ : state) e->frame(1.0 / 60);
  state.counters["nodes"] = static_cast<double>(e->nodeCount());
}
BENCHMARK(BM_FrameWithOneTween)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// What a renderer pays to walk the tree in draw order.
void BM_WalkDrawOrder(benchmark::State& state) {
  auto e = buildBoard(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::size_t visited = 0;
    e->walkDrawOrder([&](const engine::DrawItem& item) {
      visited += item.depth;
      return true;
    });
    benchmark::DoNotOptimize(visited);
  }
}
BENCHMARK(BM_WalkDrawOrder)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
