#pragma once
// LoadExtraWordsWorker: builds the extra-word set (lower-cased, trimmed,
// one entry per distinct word) from the word-list text on the worker
// thread. It works through the text in slices so that a Stop() from the
// owner (the panel closing early) ends the job promptly.
//
// The set belongs to the worker thread until Stopped() reads true; only
// then may the main thread take it with takeWords().

#include "crossword/Worker.h"

#include <memory>
#include <string>
#include <unordered_set>

namespace verbora::Tessarel {

using WordSet = std::unordered_set<std::string>;

class LoadExtraWordsWorker : public Worker {
 public:
  // Lines handled per DoWork call.
  static constexpr std::size_t kLinesPerSlice = 4096;

  explicit LoadExtraWordsWorker(std::string wordListText) : m_text(std::move(wordListText)) {}

  // Moves the finished set out; nullptr unless Stopped() and not Failed().
  // Main thread, once.
  std::unique_ptr<WordSet> takeWords();

  // Splits `text` the same way the job does (for tests and tools).
  static WordSet parseWordList(std::string_view text);

 protected:
  void Begin() override;
  void DoWork() override;

 private:
  std::string m_text;
  std::size_t m_offset = 0;
  std::unique_ptr<WordSet> m_words;
};

}  // namespace verbora::Tessarel
