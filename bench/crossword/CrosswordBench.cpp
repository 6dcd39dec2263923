// Start-up costs of a crossword panel: building the extra-word set (on the
// worker thread), parsing one level on first touch, and reading the shipped
// catalogue (on the main thread, while the panel is built).
//
//   VERBORA_CROSSWORD_CONTENT=<content>/crossword build/bin/bench_crossword

#include "crossword/Catalogue.h"
#include "crossword/LevelSaveData.h"
#include "crossword/LoadExtraWordsWorker.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace verbora::Tessarel;

// Makes distinct six-letter words for the parser. For i = 0 the loop gives "ahhhhh", for i = 26
// "aihhhh": the first letter is i % 26, and adding 7 after each division keeps short numbers from
// padding with "a". Every third line ends in "\r\n", so both line endings are exercised.
std::string syntheticWordList(int words) {
  std::string text;
  for (int i = 0; i < words; ++i) {
    std::string word;
    for (int n = i; word.size() < 6; n = n / 26 + 7)
      word.push_back(static_cast<char>('a' + n % 26));
    text += word + (i % 3 == 0 ? "\r\n" : "\n");
  }
  return text;
}

// The text is built before the timed loop, so only parsing and freeing the set are measured; the
// item count makes the report show words per second.
void BM_ParseWordList(benchmark::State& state) {
  const std::string text = syntheticWordList(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    WordSet words = LoadExtraWordsWorker::parseWordList(text);
    benchmark::DoNotOptimize(words.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseWordList)->Arg(61248)->Unit(benchmark::kMillisecond);

// The file is read once up front, so each pass times parsing and building the save record from
// memory, without disk access.
void BM_OpenLevel(benchmark::State& state) {
  const std::string text =
      std::string(VERBORA_SOURCE_DIR) + "/tests/crossword/data/levels/generated_grid.json";
  std::string contents;
  readTextFile(text, contents);
  for (auto _ : state) {
    LevelData level(contents);
    LevelSaveData record(level);
    benchmark::DoNotOptimize(record.characterGrid.size());
  }
}
BENCHMARK(BM_OpenLevel)->Unit(benchmark::kMicrosecond);

void BM_LoadCatalogue(benchmark::State& state) {
  const char* folder = std::getenv("VERBORA_CROSSWORD_CONTENT");
  if (!folder) {
    state.SkipWithError("VERBORA_CROSSWORD_CONTENT not set");
    return;
  }
  // Unlike the level benchmark, each pass loads from the folder again, into a fresh vector, so
  // file reading is part of the figure.
  for (auto _ : state) {
    std::vector<PackInfo> packs;
    std::string error;
    if (!loadCatalogue(folder, packs, &error)) {
      // SkipWithError() only marks the run as failed; the return is what leaves the loop.
      state.SkipWithError(error.c_str());
      return;
    }
    CreateCategoryLevelDatas(packs);
    benchmark::DoNotOptimize(packs.size());
  }
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace
