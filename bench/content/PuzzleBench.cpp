// Building one word-search puzzle with all its gates (word choice with the
// clue clash check, tiling, unique-trace, blocklist and decoy checks), on the
// installed lexicon and word lists, at the familiarity floor of a level of
// that grid size.
#include "content/Generator.h"
#include "content/WordSearch.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

namespace verbora::content {
namespace {

const Sources& sources() {
  static const Sources* loaded = [] {
    GeneratorOptions options;
    options.blocklist = std::string(VERBORA_SOURCE_DIR) + "/content/data/blocklist.txt";
    std::string error;
    auto result = loadSources(options, &error);
    if (!result) {
      std::cerr << error << "\n";
      std::exit(2);
    }
    return new Sources(std::move(*result));
  }();
  return *loaded;
}

// `level`: the level whose familiarity floor the words keep.
void puzzle(benchmark::State& state, int columns, int rows, int level) {
  const Sources& s = sources();
  TraceBlocklist blocklist(s.lexicon.gridBlocklist(), s.lexicon.straightBlocklist());
  std::uint64_t seed = 1;
  GateStats stats;
  for (auto _ : state) {
    Random random(seed++);
    const ThemePool& pool = s.themes[seed % s.themes.size()];
    auto words = buildPuzzle(pool, {columns, rows, kTargetTier, zipfFloorForLevel(level)},
                             blocklist, random, stats);
    benchmark::DoNotOptimize(words);
  }
  state.counters["attempts_rejected"] = benchmark::Counter(
      stats.rejectedTraceElsewhere + stats.rejectedTraceBlocked + stats.rejectedDecoy,
      benchmark::Counter::kAvgIterations);
}

void BM_Puzzle8x8(benchmark::State& state) { puzzle(state, 8, 8, 750); }
void BM_Puzzle5x6(benchmark::State& state) { puzzle(state, 5, 6, 100); }
BENCHMARK(BM_Puzzle8x8)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Puzzle5x6)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace verbora::content
