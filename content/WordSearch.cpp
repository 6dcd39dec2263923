#include "content/WordSearch.h"

#include "content/Tiler.h"
#include "core/records/GridFormat.h"

#include <algorithm>
#include <map>
#include <set>

namespace verbora::content {
namespace {

constexpr int kRepairsPerTiling = 12;

// Word lengths that suit a grid: short words on small grids, and at least
// four letters on large ones so that a level does not become a heap of
// three-letter words.
std::pair<int, int> lengthRange(int columns, int rows) {
  int cells = columns * rows;
  int low = cells >= 42 ? 4 : 3;
  int high = std::min(kMaxWordLength, std::max(columns, rows) + (cells >= 36 ? 2 : 1));
  return {low, high};
}

// Picks distinct words whose lengths sum to the cell count.
std::optional<std::vector<const ThemeWord*>> chooseWords(
    const std::map<int, std::vector<const ThemeWord*>>& byLength, int cells, int low, int high,
    Random& random) {
  std::vector<const ThemeWord*> chosen;
  std::set<const ThemeWord*> used;
  int remaining = cells;
  while (remaining > 0) {
    std::vector<int> options;
    for (int length = low; length <= std::min(high, remaining); ++length) {
      int rest = remaining - length;
      if (rest != 0 && rest < low) continue;
      auto it = byLength.find(length);
      if (it == byLength.end()) continue;
      int free = 0;
      for (const ThemeWord* word : it->second) free += used.count(word) ? 0 : 1;
      if (free > 0) options.push_back(length);
    }
    if (options.empty()) return std::nullopt;
    int length = options[static_cast<std::size_t>(random.below(static_cast<int>(options.size())))];
    const auto& candidates = byLength.at(length);
    // Words of one synset share their definition; one of them per puzzle.
    std::vector<const ThemeWord*> fresh;
    for (const ThemeWord* candidate : candidates) {
      bool clash = used.count(candidate) > 0;
      for (const ThemeWord* taken : chosen) clash = clash || taken->firstClue == candidate->firstClue;
      if (!clash) fresh.push_back(candidate);
    }
    if (fresh.empty()) return std::nullopt;
    const ThemeWord* word =
        fresh[static_cast<std::size_t>(random.below(static_cast<int>(fresh.size())))];
    used.insert(word);
    chosen.push_back(word);
    remaining -= length;
  }
  return chosen;
}

}  // namespace

LetterGrid lettersOf(const std::vector<WordDetails>& words, int columns, int rows) {
  LetterGrid grid{columns, rows, std::string(static_cast<std::size_t>(columns * rows), ' ')};
  for (const WordDetails& word : words) {
    auto pieces = splitGridPosition(word.word_gridposition, columns * rows);
    for (std::size_t i = 0; i < pieces.size() && i < word.word.size(); ++i) {
      if (pieces[i].cell) grid.letters[static_cast<std::size_t>(*pieces[i].cell - 1)] = word.word[i];
    }
  }
  return grid;
}

std::optional<std::vector<WordDetails>> buildPuzzle(const ThemePool& pool, PuzzleShape shape,
                                                    const TraceBlocklist& blocklist,
                                                    Random& random, GateStats& stats) {
  const int cells = shape.columns * shape.rows;
  auto [low, high] = lengthRange(shape.columns, shape.rows);
  std::map<int, std::vector<const ThemeWord*>> byLength;
  for (int length = low; length <= high; ++length) {
    auto words = pool.wordsOfLength(length, shape.maxTier);
    if (!words.empty()) byLength.emplace(length, std::move(words));
  }
  for (int attempt = 0; attempt < kPuzzleAttempts; ++attempt) {
    auto chosen = chooseWords(byLength, cells, low, high, random);
    if (!chosen) continue;
    std::vector<int> lengths;
    for (const ThemeWord* word : *chosen) lengths.push_back(static_cast<int>(word->word.size()));
    Tiling tiling = tileGrid(shape.columns, shape.rows, lengths, random);
    if (tiling.usedFallback) ++stats.tilingFallbacks;

    // Repair before re-tiling: a word that reads elsewhere too is swapped
    // for another word of its length or its path is reversed; the tiling,
    // the costly part, is kept.
    std::vector<const ThemeWord*> assigned = *chosen;
    std::vector<CellPath> paths = tiling.paths;
    for (int repair = 0; repair < kRepairsPerTiling; ++repair) {
      std::vector<WordDetails> words;
      for (std::size_t i = 0; i < assigned.size(); ++i) {
        words.push_back({assigned[i]->word, formatGridPosition(paths[i]),
                         {assigned[i]->firstClue, assigned[i]->secondClue}});
      }
      LetterGrid grid = lettersOf(words, shape.columns, shape.rows);
      int failing = -1;
      for (std::size_t i = 0; i < words.size() && failing < 0; ++i) {
        if (countTraces(grid, words[i].word, 2) != 1) failing = static_cast<int>(i);
      }
      if (failing < 0 && blocklist.findIn(grid).empty()) {
        ++stats.puzzlesAccepted;
        return words;
      }
      if (failing >= 0) {
        ++stats.rejectedTraceElsewhere;
      } else {
        ++stats.rejectedTraceBlocked;
        failing = random.below(static_cast<int>(words.size()));
      }
      auto index = static_cast<std::size_t>(failing);
      if (random.below(2)) {
        std::reverse(paths[index].begin(), paths[index].end());
        continue;
      }
      const auto& sameLength = byLength.at(static_cast<int>(assigned[index]->word.size()));
      const ThemeWord* swap = sameLength[static_cast<std::size_t>(
          random.below(static_cast<int>(sameLength.size())))];
      bool clash = false;
      for (const ThemeWord* taken : assigned) {
        clash = clash || taken == swap || taken->firstClue == swap->firstClue;
      }
      if (!clash) assigned[index] = swap;
    }
  }
  return std::nullopt;
}

}  // namespace verbora::content
