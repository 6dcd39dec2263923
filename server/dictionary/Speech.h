#pragma once
// The pronunciation of a word, from espeak-ng run as a separate program.
//
// espeak-ng is only ever started with an argument vector (posix_spawnp, no
// shell), with the word as one argument after the options, its input from
// /dev/null and a time limit after which it is killed; callers pass only
// words they have checked (lower-case a-z). Stateless apart from the count of
// programs started; any thread may call, and each call blocks its thread
// until the program ends, so callers keep it off I/O threads.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace verbora::server::dictionary {

class Speech {
 public:
  // `program`: the espeak-ng executable, a name looked up in PATH or a path.
  explicit Speech(std::string program = "espeak-ng");

  // The word's IPA ("ɡˈuːs"); nothing when espeak-ng failed.
  std::optional<std::string> ipa(const std::string& word) const;
  // The word spoken, as a WAV file's bytes; nothing when espeak-ng failed.
  std::optional<std::string> wav(const std::string& word) const;

  // Programs started so far (for /metrics and the tests that check none was).
  std::uint64_t started() const { return m_started.load(std::memory_order_relaxed); }

 private:
  std::string m_program;
  mutable std::atomic<std::uint64_t> m_started{0};
};

}  // namespace verbora::server::dictionary
