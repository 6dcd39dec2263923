// Frame costs of the board screen at 1080 x 1920: an unchanged frame (what
// the window loop does while the player looks), a frame in which every cell
// tweens (scale and tint), and a full software draw for comparison.

#include "app/review/Targets.h"
#include "app/theme/ArtKit.h"
#include "app/theme/Fonts.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Snapshot.h"
#include "engine/io/Log.h"
#include "engine/ui/Image.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace verbora;

struct BoardBench {
  BoardBench() {
    theme::installArtKit(pictures, theme::defaultAssetsFolder());
    scenes::AppServices base;
    base.audio = &sound;
    base.pictures = &pictures;
    world = std::make_unique<review::TargetWorld>(base);
    review::buildTarget("board", engine, *world);
    gfx::runVirtualTime(engine, 2.0);
    target = gfx::OffscreenTarget::create(1080, 1920, pictures, nullptr);
    theme::registerFontKeys(target->renderer());
    target->render(engine);
  }
  audio::AudioSystem sound{std::make_unique<audio::NullAudioBackend>()};
  gfx::PictureLibrary pictures;
  std::unique_ptr<review::TargetWorld> world;
  engine::Engine engine;
  std::unique_ptr<gfx::OffscreenTarget> target;
};

void BM_BoardFrameUnchanged(benchmark::State& state) {
  BoardBench bench;
  for (auto _ : state) {
    bench.engine.frame(1.0 / 60);
    bool changed = bench.target->renderer().prepare(bench.engine, 1080, 1920);
    if (changed) bench.target->renderer().draw();
    benchmark::DoNotOptimize(changed);
  }
}
BENCHMARK(BM_BoardFrameUnchanged)->Unit(benchmark::kMicrosecond);

// Every cell's pieces pulse in scale and colour, as a tween would move them.
void BM_BoardFrameEveryCellTweens(benchmark::State& state) {
  BoardBench bench;
  engine::Node* grid = bench.engine.findNode("Grid");
  std::vector<ui::Image*> pieces;
  grid->getComponentsInChildren(pieces);
  double t = 0;
  for (auto _ : state) {
    t += 1.0 / 60;
    for (std::size_t i = 0; i < grid->childCount(); ++i) {
      grid->child(i).setLocalScale(1.0 + 0.08 * std::sin(t * 6 + double(i)));
    }
    for (ui::Image* piece : pieces) {
      float k = float(0.5 + 0.5 * std::sin(t * 3));
      piece->setColor({1.0f, k, 1.0f - k, 1.0f});
    }
    bench.engine.frame(1.0 / 60);
    bool changed = bench.target->renderer().prepare(bench.engine, 1080, 1920);
    benchmark::DoNotOptimize(changed);
  }
}
BENCHMARK(BM_BoardFrameEveryCellTweens)->Unit(benchmark::kMicrosecond);

// The full software draw of the board (the snapshot path; the window uses
// the GPU renderer where there is one).
void BM_BoardSoftwareDraw(benchmark::State& state) {
  BoardBench bench;
  for (auto _ : state) {
    bench.target->renderer().invalidate();
    bench.target->renderer().prepare(bench.engine, 1080, 1920);
    bench.target->renderer().draw();
  }
}
BENCHMARK(BM_BoardSoftwareDraw)->Unit(benchmark::kMillisecond);

// Building the board from scratch, rasterising every visual once.
void BM_BoardFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    BoardBench bench;
    benchmark::DoNotOptimize(bench.target.get());
  }
}
BENCHMARK(BM_BoardFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
