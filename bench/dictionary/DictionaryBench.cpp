// The dictionary look-up in process: answers from the memory cache (what
// nearly every request of a running game gets), a first look-up through
// WordNet, and a first pronunciation made by espeak-ng. The HTTP figures
// (latency percentiles over loopback) come from bench/dictionary/load.sh.

#include "server/dictionary/DictionaryService.h"
#include "server/dictionary/OggVorbis.h"
#include "server/dictionary/Speech.h"
#include "server/dictionary/WordNet.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace verbora::server::dictionary;

const std::vector<std::string> kWords = {"light", "goose",  "geese",  "run",   "running", "house",
                                         "happy", "tree",   "water",  "stone", "bright",  "quickly",
                                         "words", "puzzle", "letter", "crown"};

DictionaryService& warmService() {
  static DictionaryService* service = [] {
    auto folder = std::filesystem::temp_directory_path() /
                  ("verbora-dictionary-bench-" + std::to_string(::getpid()));
    auto* made =
        new DictionaryService({"/usr/share/wordnet", folder, "http://127.0.0.1/dictionary/audio/"});
    for (const std::string& word : kWords) made->lookUp(word);
    return made;
  }();
  return *service;
}

void BM_CachedLookUp(benchmark::State& state) {
  DictionaryService& service = warmService();
  std::size_t i = static_cast<std::size_t>(state.thread_index()) * 7;
  for (auto _ : state) {
    auto answer = service.quickAnswer(kWords[i++ % kWords.size()]);
    benchmark::DoNotOptimize(answer);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedLookUp)->Threads(1)->Threads(4)->UseRealTime();

void BM_WordNetLookUp(benchmark::State& state) {
  static WordNet wordnet("/usr/share/wordnet");
  std::size_t i = 0;
  for (auto _ : state) {
    auto meanings = wordnet.lookUp(kWords[i++ % kWords.size()], 8);
    benchmark::DoNotOptimize(meanings);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WordNetLookUp);

void BM_OpenWordNet(benchmark::State& state) {
  for (auto _ : state) {
    WordNet wordnet("/usr/share/wordnet");
    benchmark::DoNotOptimize(&wordnet);
  }
}
BENCHMARK(BM_OpenWordNet)->Unit(benchmark::kMillisecond)->Iterations(5);

// A first pronunciation: one espeak-ng process for the IPA of a look-up
// miss and one for the sound.
void BM_FirstSynthesis(benchmark::State& state) {
  Speech speech;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& word = kWords[i++ % kWords.size()];
    auto ipa = speech.ipa(word);
    auto wav = speech.wav(word);
    if (!ipa || !wav) state.SkipWithError("espeak-ng failed");
    benchmark::DoNotOptimize(wav);
  }
}
BENCHMARK(BM_FirstSynthesis)->Unit(benchmark::kMillisecond)->Iterations(16)->UseRealTime();

// The .ogg address of a word whose WAV is already on disk: the encoding.
void BM_OggEncode(benchmark::State& state) {
  static const std::optional<std::string> wav = Speech().wav("pronunciation");
  if (!wav) {
    state.SkipWithError("espeak-ng failed");
    return;
  }
  for (auto _ : state) {
    auto ogg = encodeOggVorbis(*wav);
    benchmark::DoNotOptimize(ogg);
  }
  state.counters["wav_bytes"] = static_cast<double>(wav->size());
  state.counters["ogg_bytes"] = static_cast<double>(encodeOggVorbis(*wav)->size());
}
BENCHMARK(BM_OggEncode)->Unit(benchmark::kMillisecond);

}  // namespace
