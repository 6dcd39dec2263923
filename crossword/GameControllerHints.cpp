// The hints of the crossword controller: the single hint, the multi-hint
// and the targeted hint, and the letter reveal they share.

#include "crossword/GameController.h"

#include "core/DataController.h"
#include "core/LogManager.h"
#include "crossword/PanelCounters.h"
#include "crossword/WordBoard.h"
#include "engine/io/Random.h"

#include <algorithm>

namespace verbora::Tessarel {

// ---- Hints ---------------------------------------------------------------------------------

int GameController::GetHintIndex(const WordData& word) {
  // Answers -1 for a word that is already found or has no flags. Otherwise it starts from the
  // first letter no hint has used yet.
  if (!m_active) return -1;
  const LevelSaveData& record = m_active->levelSaveData;
  if (record.isFound(word.Word)) return -1;
  auto flags = record.hintIndicesUsed.find(word.Word);
  if (flags == record.hintIndicesUsed.end()) return -1;
  int start = -1;
  for (std::size_t i = 0; i < flags->second.size(); ++i) {
    if (!flags->second[i]) {
      start = static_cast<int>(i);
      break;
    }
  }
  if (start < 0) return -1;
  // A list word has no shared cells, so the first unused flag is the answer.
  if (!isGrid()) return start < word.length() ? start : -1;
  // On a grid, crossing words may have filled cells whose flags are still unset. With flags 0 and
  // 1 used and cell 2 filled by a crossing word, the search starts at 2 and returns 3 if that cell
  // is empty.
  for (int i = start; i < word.length(); ++i) {
    if (record.cellAt(word.rowOf(i), word.colOf(i)) == LevelSaveData::kEmptyCell) return i;
  }
  return -1;
}

// Marks the letter as used, records any word this completes, updates the board and tests for the
// end of the level. A reveal can therefore finish a level just as a spelled word can. It neither
// checks the price nor charges it; the callers do.
void GameController::ShowLetterForHint(const WordData& word, int index) {
  LevelSaveData& record = m_active->levelSaveData;
  auto& flags = record.hintIndicesUsed[word.Word];
  if (index < 0 || index >= static_cast<int>(flags.size())) return;
  flags[static_cast<std::size_t>(index)] = true;
  WordBoard* board = activeBoard();
  if (isGrid()) {
    // The cell is written before the tests below, since they read the grid to find completed
    // words.
    record.setCell(word.rowOf(index), word.colOf(index),
                   word.Word[static_cast<std::size_t>(index)]);
    bool filled = true;
    for (int k = 0; k < word.length() && filled; ++k) {
      filled = record.cellAt(word.rowOf(k), word.colOf(k)) != LevelSaveData::kEmptyCell;
    }
    if (filled && !record.isFound(word.Word)) {
      record.foundWords.push_back(word.Word);
      LogManager::show("Word complete by hint");
      if (board) board->ShowWord(word);
    }
    // This looks only at words in the other direction, which is why the hinted word itself was
    // tested separately above.
    for (const WordData* crossing : CheckForFoundWords(word)) {
      if (board) board->ShowWord(*crossing);
    }
  } else if (std::find(flags.begin(), flags.end(), false) == flags.end() &&
             !record.isFound(word.Word)) {
    // A list word counts as found once all its flags are set, as there are no cells to inspect.
    record.foundWords.push_back(word.Word);
    if (board) board->ShowWord(word);
  }
  if (board) board->ShowLetterForHint(word, index);
  if (IsBoardComplete()) completeLevel();
}

bool GameController::canAfford(int cost) const {
  DataController* data = DataController::Instance();
  // Without a data controller nothing is affordable, so no hint is given for free.
  return data && data->totalCoin >= cost;
}

void GameController::spend(int cost) {
  if (DataController* data = DataController::Instance()) data->UpdateCoin(cost, false);
}

void GameController::ShowHint() {
  playClick();
  if (!m_active || m_completed) return;
  if (!canAfford(coinCostPerHint)) {
    if (DataController* data = DataController::Instance()) data->onShowNoCoins();
    return;
  }
  const WordData* chosen = nullptr;
  int best = -1;
  // Picks the lowest hint index over all words. Candidates 2, 0 and 1 give the second word at
  // index 0; on a tie the earlier word stays, because the comparison is strict.
  for (const WordData& word : m_active->levelData->Words()) {
    int index = GetHintIndex(word);
    if (index >= 0 && (best < 0 || index < best)) {
      best = index;
      chosen = &word;
    }
  }
  // Nothing left to reveal: the hint is not sold.
  if (!chosen) return;
  ShowLetterForHint(*chosen, best);
  spend(coinCostPerHint);
}

void GameController::ShowMultiHint() {
  playClick();
  if (!m_active || m_completed) return;
  if (!canAfford(coinCostPerMultiHint)) {
    if (DataController* data = DataController::Instance()) data->onShowNoCoins();
    return;
  }
  // Reveals up to numToShowForMultiHint random letters for one flat price. A grid draws among its
  // empty cells, a list first among unfinished words and then among that word's unused letters.
  io::Random& random = io::Random::instance();
  LevelSaveData& record = m_active->levelSaveData;
  LevelData& level = *m_active->levelData;
  int revealed = 0;
  if (isGrid()) {
    std::vector<std::pair<int, int>> candidates;
    for (std::size_t r = 0; r < record.characterGrid.size(); ++r) {
      for (std::size_t c = 0; c < record.characterGrid[r].size(); ++c) {
        if (record.characterGrid[r][c] == LevelSaveData::kEmptyCell)
          candidates.emplace_back(int(r), int(c));
      }
    }
    // Each drawn cell leaves the candidates, so none is drawn twice. A cell that belongs to no
    // word still uses up one of the tries.
    for (int n = 0; n < numToShowForMultiHint && !candidates.empty(); ++n) {
      std::size_t pick =
          static_cast<std::size_t>(random.range(0, static_cast<int>(candidates.size())));
      auto [row, col] = candidates[pick];
      candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
      // Filled in by the lookup below with the letter's position inside the word, which the reveal
      // needs instead of the row and column.
      int index = 0;
      const WordData* word = level.GetLevelWordData(row, col, index);
      if (!word || record.cellAt(row, col) != LevelSaveData::kEmptyCell) continue;
      ShowLetterForHint(*word, index);
      ++revealed;
    }
  } else {
    std::vector<std::pair<const WordData*, std::vector<int>>> candidates;
    for (const WordData& word : level.Words()) {
      // Found words are skipped, as they may still have unset flags when they were spelled rather
      // than hinted.
      if (record.isFound(word.Word)) continue;
      std::vector<int> unset;
      const auto& flags = record.hintIndicesUsed[word.Word];
      for (std::size_t i = 0; i < flags.size(); ++i) {
        if (!flags[i]) unset.push_back(static_cast<int>(i));
      }
      if (!unset.empty()) candidates.emplace_back(&word, std::move(unset));
    }
    for (int n = 0; n < numToShowForMultiHint && !candidates.empty(); ++n) {
      std::size_t pick =
          static_cast<std::size_t>(random.range(0, static_cast<int>(candidates.size())));
      auto& [word, indices] = candidates[pick];
      std::size_t slot =
          static_cast<std::size_t>(random.range(0, static_cast<int>(indices.size())));
      int index = indices[slot];
      indices.erase(indices.begin() + static_cast<std::ptrdiff_t>(slot));
      // Copies the pointer out first: erasing the candidate invalidates the references that word
      // and indices stand for.
      const WordData* chosen = word;
      if (indices.empty()) candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
      ShowLetterForHint(*chosen, index);
      ++revealed;
    }
  }
  // Charged once however many letters appeared, so three hidden letters cost as much as five;
  // revealing none costs nothing.
  if (revealed > 0) spend(coinCostPerMultiHint);
}

void GameController::TogglePlayerSelectingHint() {
  if (!m_active) {
    playClick();
    return;
  }
  // Switching the mode off comes before the price check, so a player who can no longer afford it
  // can still leave it.
  if (m_selectingHint) {
    EndPlayerSelectingHint();
    return;
  }
  playClick();
  if (m_completed) return;
  if (!canAfford(coinCostPerTargetHint)) {
    if (DataController* data = DataController::Instance()) data->onShowNoCoins();
    return;
  }
  // The mode is paid when it is switched on; refuse it when no letter is
  // left to reveal, so it cannot be bought for nothing.
  bool anyHidden = false;
  // Once one hidden letter is known, the short circuit skips GetHintIndex for the remaining words.
  for (const WordData& word : m_active->levelData->Words())
    anyHidden = anyHidden || GetHintIndex(word) >= 0;
  if (!anyHidden) return;
  m_selectingHint = true;
  if (UIController* ui = UIController::Instance()) ui->UpdatePlayerSelectingHint(true);
  spend(coinCostPerTargetHint);
}

void GameController::EndPlayerSelectingHint() {
  // Plays the click itself, which is why TogglePlayerSelectingHint does not click before calling
  // it.
  playClick();
  if (!m_selectingHint) return;
  m_selectingHint = false;
  if (UIController* ui = UIController::Instance()) ui->UpdatePlayerSelectingHint(false);
}

void GameController::OnWordGridCellClicked(int row, int col) {
  // Taps count only in the targeted mode, which was paid for when it was switched on; nothing is
  // charged here.
  if (!m_selectingHint || !m_active) return;
  LevelSaveData& record = m_active->levelSaveData;
  LevelData& level = *m_active->levelData;
  if (isGrid()) {
    // A tap on a cell that is not empty leaves the mode on, so the player can choose another one.
    if (record.cellAt(row, col) != LevelSaveData::kEmptyCell) return;
    int index = 0;
    const WordData* word = level.GetLevelWordData(row, col, index);
    if (!word) return;
    // The mode ends before the reveal, so one purchase gives one letter and a reveal that
    // completes the level finds the mode already off.
    EndPlayerSelectingHint();
    ShowLetterForHint(*word, index);
    return;
  }
  const auto& words = level.Words();
  // On a list board the row is the word's index and the column is the letter's index within it.
  if (row < 0 || row >= static_cast<int>(words.size())) return;
  const WordData& word = words[static_cast<std::size_t>(row)];
  if (record.isFound(word.Word) || col < 0 || col >= word.length()) return;
  if (record.hintIndicesUsed[word.Word][static_cast<std::size_t>(col)]) return;
  EndPlayerSelectingHint();
  ShowLetterForHint(word, col);
}

}  // namespace verbora::Tessarel
