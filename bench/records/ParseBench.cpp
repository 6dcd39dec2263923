// Reading the content document: a synthetic document of 1,000 8X8 levels
// (each tiled by eight snake-shaped words of eight letters with two clues), the
// size and shape of the real one, parsed into records and then validated.

#include "core/records/ContentValidator.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace verbora;

// Row r of an 8X8 grid as one word, left to right on even rows and right to
// left on odd rows: the eight words tile the grid exactly.
LevelData makeLevel(int number) {
  LevelData level;
  level.level = number;
  level.grid_type = "8X8";
  level.image_url = "images/bg_fruit.png";
  level.image_download = "images/gallery_fruit_0.png";
  for (int row = 0; row < 8; ++row) {
    WordDetails word;
    word.word = "ABCDEFGH";
    std::string cells;
    for (int i = 0; i < 8; ++i) {
      int column = row % 2 == 0 ? i : 7 - i;
      if (!cells.empty()) cells += ',';
      cells += std::to_string(row * 8 + column + 1);
    }
    word.word_gridposition = cells;
    word.hint = {"A definition of the word that runs to a sentence of ordinary length",
                 "Also called something"};
    level.words.push_back(word);
  }
  return level;
}

const std::string& documentText() {
  static const std::string text = [] {
    GameJson document;
    for (int i = 1; i <= 1000; ++i) document.levels_info.push_back(makeLevel(i));
    return io::toJson(document);
  }();
  return text;
}

void BM_ParseContentDocument1000Levels(benchmark::State& state) {
  const std::string& text = documentText();
  for (auto _ : state) {
    GameJson document;
    bool ok = io::fromJson(text, document);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(document.levels_info.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseContentDocument1000Levels)->Unit(benchmark::kMillisecond);

void BM_LoadAndValidateContentDocument1000Levels(benchmark::State& state) {
  const std::string& text = documentText();
  for (auto _ : state) {
    LoadedGameJson loaded = loadGameJson(text);
    if (!loaded.parseError.empty() || !loaded.problems.empty()) {
      state.SkipWithError("the synthetic document should be sound");
      break;
    }
    benchmark::DoNotOptimize(loaded.document.levels_info.data());
  }
}
BENCHMARK(BM_LoadAndValidateContentDocument1000Levels)->Unit(benchmark::kMillisecond);

}  // namespace
