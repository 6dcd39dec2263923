/*
 * Builds word-search levels whose words fill the grid completely. buildPuzzle groups the pool's
 * words by length, chooseWords draws a set whose lengths add up to the cell count, and tileGrid
 * returns one path per length in the same order, so word k belongs to path k throughout. A filled
 * grid is accepted when each word has exactly one trace and neither the blocklist nor the pool's
 * decoys are found in it; otherwise one path is reversed or one word swapped, and after several
 * such repairs a new choice and tiling begin. lettersOf and placesOf derive the same letters and
 * places from finished word records.
 */
#include "content/WordSearch.h"

#include "content/Tiler.h"
#include "core/records/GridFormat.h"

#include <algorithm>
#include <map>
#include <set>

namespace verbora::content {
namespace {

// Counts the grids checked, the first included, so at most eleven changes to a tiling are tested.
constexpr int kRepairsPerTiling = 12;
// Candidates of one length weighed against each other; the least used wins,
// so that every word of a pool comes round before any comes back.
constexpr int kFittingCandidates = 8;

// Word lengths that suit a grid: short words on small grids, and at least
// four letters on large ones so that a level does not become a heap of
// three-letter words.
std::pair<int, int> lengthRange(int columns, int rows) {
  // Before the cap on word length, a 5 x 5 grid takes 3 to 6 letters and a 6 x 7 grid 4 to 9.
  int cells = columns * rows;
  int low = cells >= 42 ? 4 : 3;
  int high = std::min(kMaxWordLength, std::max(columns, rows) + (cells >= 36 ? 2 : 1));
  return {low, high};
}

// Picks distinct words whose lengths sum to the cell count, preferring the
// least used of a few fitting candidates.
std::optional<std::vector<const ThemeWord*>> chooseWords(
    const std::map<int, std::vector<const ThemeWord*>>& byLength, int cells, int low, int high,
    const ThemePool& pool, Random& random, AnswerUse use, GateStats& stats) {
  std::vector<const ThemeWord*> chosen;
  int remaining = cells;
  // Without a use table, or for a word not in it, the count is 0.
  auto usesOf = [&](const ThemeWord* word) {
    if (!use.uses) return 0;
    auto it = use.uses->find(word->word);
    return it == use.uses->end() ? 0 : it->second;
  };
  while (remaining > 0) {
    std::vector<int> options;
    for (int length = low; length <= std::min(high, remaining); ++length) {
      int rest = remaining - length;
      // Keeps the rest fillable: with low 4 and 10 cells left, length 7 would leave 3 and is
      // passed over, while 6 leaves 4.
      if (rest != 0 && rest < low) continue;
      if (byLength.count(length)) options.push_back(length);
    }
    // A dead end is still possible: with lengths 4 to 5 and 7 cells left nothing fits. There is no
    // backtracking; the caller starts afresh.
    if (options.empty()) return std::nullopt;
    // The first length in this random order that has a fitting word is taken; use counts are
    // compared within that length alone.
    random.shuffle(options);
    const ThemeWord* best = nullptr;
    for (int length : options) {
      const auto& candidates = byLength.at(length);
      const int count = static_cast<int>(candidates.size());
      // The walk wraps round from a random start. Among equally used words the first one met wins,
      // so the start also decides ties.
      const int start = random.below(count);
      int fitting = 0;
      for (int k = 0; k < count && fitting < kFittingCandidates; ++k) {
        const ThemeWord* candidate = candidates[static_cast<std::size_t>((start + k) % count)];
        if (std::find(chosen.begin(), chosen.end(), candidate) != chosen.end()) continue;
        if (use.avoid && use.avoid->count(candidate->word)) continue;
        // A clashing candidate is counted in the statistics but not towards the eight weighed.
        bool clash = false;
        for (const ThemeWord* taken : chosen) clash = clash || pool.cluesClash(taken, candidate);
        if (clash) {
          ++stats.rejectedClueNamesTarget;
          continue;
        }
        ++fitting;
        if (!best || usesOf(candidate) < usesOf(best)) best = candidate;
      }
      if (best) break;
    }
    if (!best) return std::nullopt;
    chosen.push_back(best);
    remaining -= static_cast<int>(best->word.size());
  }
  return chosen;
}

}  // namespace

// Cells that no word covers stay blank. Positions without a cell number are skipped, and cell
// numbers start at 1.
LetterGrid lettersOf(const std::vector<WordDetails>& words, int columns, int rows) {
  LetterGrid grid{columns, rows, std::string(static_cast<std::size_t>(columns * rows), ' ')};
  for (const WordDetails& word : words) {
    auto pieces = splitGridPosition(word.word_gridposition, columns * rows);
    for (std::size_t i = 0; i < pieces.size() && i < word.word.size(); ++i) {
      if (pieces[i].cell)
        grid.letters[static_cast<std::size_t>(*pieces[i].cell - 1)] = word.word[i];
    }
  }
  return grid;
}

// The third letter of the second word gets 1 * 64 + 2 = 66.
std::vector<int> placesOf(const std::vector<WordDetails>& words, int columns, int rows) {
  std::vector<int> places(static_cast<std::size_t>(columns * rows), -1);
  for (std::size_t k = 0; k < words.size(); ++k) {
    auto pieces = splitGridPosition(words[k].word_gridposition, columns * rows);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (pieces[i].cell) {
        places[static_cast<std::size_t>(*pieces[i].cell - 1)] =
            static_cast<int>(k) * kPlaceStride + static_cast<int>(i);
      }
    }
  }
  return places;
}

std::optional<std::vector<WordDetails>> buildPuzzle(const ThemePool& pool, PuzzleShape shape,
                                                    const TraceBlocklist& blocklist, Random& random,
                                                    GateStats& stats, AnswerUse use) {
  const int cells = shape.columns * shape.rows;
  auto [low, high] = lengthRange(shape.columns, shape.rows);
  std::map<int, std::vector<const ThemeWord*>> byLength;
  // Lengths without words get no entry, which is how chooseWords knows to leave them out.
  for (int length = low; length <= high; ++length) {
    auto words = pool.wordsOfLength(length, shape.maxTier, shape.minZipf);
    if (use.avoid) {
      std::erase_if(words, [&](const ThemeWord* word) { return use.avoid->count(word->word) > 0; });
    }
    if (!words.empty()) byLength.emplace(length, std::move(words));
  }
  // A choice of words that fails uses up an attempt as well.
  for (int attempt = 0; attempt < kPuzzleAttempts; ++attempt) {
    auto chosen = chooseWords(byLength, cells, low, high, pool, random, use, stats);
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
      // The letters and places come straight from the paths; the words'
      // texts and clues are made only once the grid passes every gate.
      LetterGrid grid{shape.columns, shape.rows, std::string(static_cast<std::size_t>(cells), ' ')};
      std::vector<int> places(static_cast<std::size_t>(cells), -1);
      for (std::size_t k = 0; k < assigned.size(); ++k) {
        for (std::size_t i = 0; i < paths[k].size() && i < assigned[k]->word.size(); ++i) {
          // Path cells are numbered from 1, string positions from 0.
          const auto at = static_cast<std::size_t>(paths[k][i] - 1);
          grid.letters[at] = assigned[k]->word[i];
          places[at] = static_cast<int>(k) * kPlaceStride + static_cast<int>(i);
        }
      }
      // The search stops at the first word without exactly one trace, and that word is the one
      // changed below. The two blocklist searches run just when all words pass.
      int failing = -1;
      for (std::size_t i = 0; i < assigned.size() && failing < 0; ++i) {
        if (countTraces(grid, assigned[i]->word, 2) != 1) failing = static_cast<int>(i);
      }
      if (failing >= 0) {
        ++stats.rejectedTraceElsewhere;
      } else {
        if (!blocklist.findIn(grid, &places).empty()) {
          ++stats.rejectedTraceBlocked;
        } else if (!pool.decoys.findIn(grid, &places).empty()) {
          ++stats.rejectedDecoy;
        } else {
          ++stats.puzzlesAccepted;
          std::vector<WordDetails> words;
          words.reserve(assigned.size());
          for (std::size_t i = 0; i < assigned.size(); ++i) {
            words.push_back({assigned[i]->word,
                             formatGridPosition(paths[i]),
                             {assigned[i]->firstClue, assigned[i]->secondClue}});
          }
          return words;
        }
        // A blocked word or decoy does not point to one target, so a random one is changed.
        failing = random.below(static_cast<int>(assigned.size()));
      }
      auto index = static_cast<std::size_t>(failing);
      // Reversing keeps the cells of the path and turns round the order of its letters; the next
      // round rebuilds letters and places from it.
      if (random.below(2)) {
        std::reverse(paths[index].begin(), paths[index].end());
        continue;
      }
      // The same length is needed for the word to fill its path exactly. The entry exists, because
      // the assigned words came from this map.
      const auto& sameLength = byLength.at(static_cast<int>(assigned[index]->word.size()));
      const ThemeWord* swap =
          sameLength[static_cast<std::size_t>(random.below(static_cast<int>(sameLength.size())))];
      // A draw that clashes, or that picks the current word again, leaves the grid as it is and
      // still uses up a repair.
      bool clash = use.avoid && use.avoid->count(swap->word) > 0;
      for (std::size_t k = 0; k < assigned.size(); ++k) {
        if (k == index) continue;
        clash = clash || assigned[k] == swap || pool.cluesClash(assigned[k], swap);
      }
      if (!clash) assigned[index] = swap;
    }
  }
  // Reached when every attempt failed; the counters in `stats` then show which checks turned the
  // grids down.
  return std::nullopt;
}

}  // namespace verbora::content
