// What the frame loop pays for stored settings, atomic files and date texts.

#include "engine/io/DataFolder.h"
#include "engine/io/DateFormat.h"
#include "engine/io/Prefs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace verbora::io;

// A scratch folder under the system temporary directory, removed afterwards.
struct Scratch {
  Scratch() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "verbora-bench-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) path = made;
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

void BM_PrefsGetInt(benchmark::State& state) {
  Scratch scratch;
  Prefs prefs(scratch.path / "prefs.sqlite");
  for (int i = 0; i < 200; ++i) prefs.setInt("key" + std::to_string(i), i);
  for (auto _ : state) benchmark::DoNotOptimize(prefs.getInt("key117"));
}
BENCHMARK(BM_PrefsGetInt);

// Each set is a durable commit (WAL, synchronous=FULL): one fsync.
void BM_PrefsSetIntDurable(benchmark::State& state) {
  Scratch scratch;
  Prefs prefs(scratch.path / "prefs.sqlite");
  int value = 0;
  for (auto _ : state) prefs.setInt("DailyReward", ++value);
}
BENCHMARK(BM_PrefsSetIntDurable)->Unit(benchmark::kMicrosecond);

// playerData.json-sized rewrite: temporary file, two fsyncs, rename.
void BM_DataFolderWriteText(benchmark::State& state) {
  Scratch scratch;
  DataFolder folder(scratch.path);
  const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) folder.writeText("playerData.json", text);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DataFolderWriteText)->Arg(4 << 10)->Arg(256 << 10)->Unit(benchmark::kMicrosecond);

void BM_FormatAndParseDate(benchmark::State& state) {
  const DateTime moment = *DateTime::fromParts(2024, 3, 5, 7, 8, 9);
  for (auto _ : state) {
    std::string text = formatDate(moment, "HH:mm:ss");
    benchmark::DoNotOptimize(parseDate(text, "HH:mm:ss", moment));
  }
}
BENCHMARK(BM_FormatAndParseDate);

}  // namespace
