// Reading the content document: the real one, as `verbora-content --seed 7`
// writes it (1,000 word-search levels and 100 bonus entries, events, daily
// challenges), parsed into records and then validated; and the generated
// documents of 100 and 10,000 word-search levels, to show how the cost grows.
//
// The documents are made once per run by the verbora-content next to this
// binary; $VERBORA_CONTENT_DOC, when set, stands in for the 1,000-level one.

#include "core/records/ContentValidator.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using namespace verbora;
namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The document verbora-content writes for `levels` word-search levels (a
// bonus entry after every ten), seed 7, made once per size.
const std::string& generated(int levels) {
  static std::map<int, std::string> made;
  auto it = made.find(levels);
  if (it != made.end()) return it->second;
  std::string text;
  if (const char* given = std::getenv("VERBORA_CONTENT_DOC"); given && *given && levels == 1000) {
    text = readFile(given);
  } else {
    fs::path generator = fs::read_symlink("/proc/self/exe").parent_path() / "verbora-content";
    fs::path out =
        fs::temp_directory_path() /
        ("verbora-bench-records-" + std::to_string(::getpid()) + "-" + std::to_string(levels));
    // The pictures do not change the document, only the time to make it.
    std::string command = "'" + generator.string() + "' --out '" + out.string() +
                          "' --seed 7 --no-pictures --levels " + std::to_string(levels) +
                          " >/dev/null";
    if (std::system(command.c_str()) == 0) text = readFile(out / "verbora_json2");
    std::error_code ec;
    fs::remove_all(out, ec);
  }
  return made[levels] = std::move(text);
}

const std::string& realDocument() { return generated(1000); }

void parse(benchmark::State& state, const std::string& text) {
  if (text.empty()) {
    state.SkipWithError("no content document (verbora-content missing?)");
    return;
  }
  for (auto _ : state) {
    GameJson document;
    bool ok = io::fromJson(text, document);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(document.levels_info.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ParseRealContentDocument(benchmark::State& state) { parse(state, realDocument()); }
BENCHMARK(BM_ParseRealContentDocument)->Unit(benchmark::kMillisecond);

// Whole generated documents of 100, 1,000 and 10,000 word-search levels.
void BM_ParseGeneratedDocument(benchmark::State& state) {
  parse(state, generated(int(state.range(0))));
  state.counters["levels"] = double(state.range(0));
}
BENCHMARK(BM_ParseGeneratedDocument)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// The tree the reader used before: nlohmann's plain document tree, then the
// records from it. Kept as the peer of the direct reader.
void BM_ParseRealContentDocumentViaTree(benchmark::State& state) {
  const std::string& text = realDocument();
  for (auto _ : state) {
    GameJson document;
    bool ok = io::fromJsonTree(nlohmann::json::parse(text), document);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(document.levels_info.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseRealContentDocumentViaTree)->Unit(benchmark::kMillisecond);

void BM_LoadAndValidateRealContentDocument(benchmark::State& state) {
  const std::string& text = realDocument();
  for (auto _ : state) {
    LoadedGameJson loaded = loadGameJson(text);
    if (!loaded.parseError.empty() || !loaded.problems.empty()) {
      state.SkipWithError("the generated document should be sound");
      break;
    }
    benchmark::DoNotOptimize(loaded.document.levels_info.data());
  }
}
BENCHMARK(BM_LoadAndValidateRealContentDocument)->Unit(benchmark::kMillisecond);

}  // namespace
