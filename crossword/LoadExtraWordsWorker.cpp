/*
 * Splits word-list text into a set of trimmed, lower-cased words, either in one call or in slices.
 * Begin resets the set and the offset, each DoWork continues from m_offset, and takeWords hands
 * the set over once the whole text has been consumed. Both paths share addLine, so they give the
 * same words.
 */
#include "crossword/LoadExtraWordsWorker.h"

#include "crossword/LevelData.h"

#include <algorithm>
#include <cctype>

namespace verbora::Tessarel {
namespace {

void addLine(std::string_view line, WordSet& out) {
  std::string word;
  word.reserve(line.size());
  for (char c : line) {
    if (c != '\r') word.push_back(c);
  }
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  std::size_t first = 0;
  while (first < word.size() && isSpace(word[first])) ++first;
  std::size_t last = word.size();
  while (last > first && isSpace(word[last - 1])) --last;
  // An empty line would otherwise make the empty word valid.
  if (last == first) return;
  out.insert(toLowerAscii(std::string_view(word).substr(first, last - first)));
}

}  // namespace

WordSet LoadExtraWordsWorker::parseWordList(std::string_view text) {
  WordSet words;
  std::size_t start = 0;
  // With "a\n" the last pass starts at 2, equal to the size, and sees an empty line that addLine
  // drops; start then becomes 3 and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    addLine(text.substr(start, end - start), words);
    start = end + 1;
  }
  return words;
}

void LoadExtraWordsWorker::Begin() {
  m_words = std::make_unique<WordSet>();
  m_offset = 0;
}

void LoadExtraWordsWorker::DoWork() {
  std::string_view text(m_text);
  for (std::size_t lines = 0; lines < kLinesPerSlice; ++lines) {
    if (m_offset > text.size()) break;
    std::size_t end = text.find('\n', m_offset);
    if (end == std::string_view::npos) end = text.size();
    addLine(text.substr(m_offset, end - m_offset), *m_words);
    m_offset = end + 1;
  }
  // Empty text would divide by zero below.
  if (text.empty()) {
    SetProgress(1.0f);
  } else {
    SetProgress(static_cast<float>(std::min(m_offset, text.size())) /
                static_cast<float>(text.size()));
  }
  // The offset passes the size only after the last line, and takeWords uses the same test to tell
  // a full list from a partial one.
  if (m_offset > text.size()) Stop();
}

std::unique_ptr<WordSet> LoadExtraWordsWorker::takeWords() {
  // A job stopped early by its owner holds only part of the list.
  if (!Stopped() || Failed() || m_offset <= m_text.size()) return nullptr;
  return std::move(m_words);
}

}  // namespace verbora::Tessarel
