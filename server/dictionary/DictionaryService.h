#pragma once
// The dictionary look-up with pronunciation behind GET /dictionary/<word>
// and GET /dictionary/audio/<word>.wav (or .ogg).
//
// A look-up answers a JSON array with one entry: the word, its phonetics
// ({text: IPA, audio: the address of its sound}) and one meaning per part of
// speech with its definitions, most frequent sense first, from WordNet
// through the word's base forms. A word of anything but 1 to 32 ASCII
// letters is refused with 400 and an unknown one gets 404, both with a body
// {title, message, resolution}. Answers are kept in a bounded memory cache;
// sounds are made by espeak-ng on their first request, only for words the
// dictionary knows, and kept in a folder on disk.
//
// Read-only towards everything but its own caches; any thread may call.
// quickAnswer never blocks on a program and suits an I/O thread; lookUp and
// audio may run espeak-ng and belong on a worker.

#include "server/dictionary/AnswerCache.h"
#include "server/dictionary/Speech.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace verbora::server::dictionary {

class WordNet;

struct DictionaryOptions {
  std::string wordnetFolder;          // index.*, data.*, *.exc, cntlist.rev
  std::filesystem::path audioFolder;  // where made sounds are kept; created when missing
  std::string audioBaseUrl;           // "http://host:port/dictionary/audio/"
  std::string speechProgram = "espeak-ng";
  std::size_t cacheCapacity = 8192;   // answers kept in memory
  std::size_t maxAudioFiles = 50000;  // sound files kept on disk; later ones are made each time
};

struct AudioAnswer {
  int status = 200;
  std::string_view contentType = "application/json";  // a literal
  std::shared_ptr<const std::string> body;
};

class DictionaryService {
 public:
  // Opens WordNet; when that fails every look-up answers 503 and the reason
  // is in unavailableReason().
  explicit DictionaryService(DictionaryOptions options);
  ~DictionaryService();

  // The answer for the word text of a request path when it needs no work
  // (a refused word, a cached answer, no database); nothing otherwise.
  std::shared_ptr<const Answer> quickAnswer(std::string_view word);
  // The answer for the word, made and cached when it is not cached yet.
  std::shared_ptr<const Answer> lookUp(std::string_view word);
  // The sound for a file name such as "goose.wav" or "goose.ogg".
  AudioAnswer audio(std::string_view fileName);

  // Counters in the Prometheus text format, appended to /metrics.
  std::string renderMetrics() const;
  const std::string& unavailableReason() const { return m_unavailable; }

 private:
  std::shared_ptr<const Answer> makeAnswer(const std::string& word) const;
  bool isKnown(const std::string& word);
  // Writes a made sound to the disk cache unless the cache is full.
  void keep(const std::filesystem::path& path, const std::string& bytes);

  DictionaryOptions m_options;
  std::unique_ptr<WordNet> m_wordnet;
  std::string m_unavailable;
  Speech m_speech;
  AnswerCache m_cache;
  std::shared_ptr<const Answer> m_refused, m_noDatabase;
  std::atomic<std::size_t> m_audioFiles{0};
  std::atomic<std::uint64_t> m_hits{0}, m_misses{0}, m_audioHits{0}, m_audioMisses{0};
};

// The checked, lower-cased word, or nothing when `text` is not 1 to 32 ASCII letters.
std::optional<std::string> checkedWord(std::string_view text);

}  // namespace verbora::server::dictionary
