// Saving found words per tournament level and restoring them on reopening.

#include "core/DataController.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/HintScript.h"
#include "wordsearch/MouseDetect.h"
#include "wordsearch/ProgressKeys.h"

#include <algorithm>

namespace verbora {

namespace {

bool isTournament() {
  DataController* data = DataController::Instance();
  return data && data->gamemode == GameMode::Tournament;
}

// The runs of digits of `text`, in order ("2,0," -> 2, 0).
std::vector<int> savedRows(const std::string& text) {
  std::vector<int> rows;
  long long value = -1;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      if (value > 1000000) value = 1000000;  // names no row; kept as a piece
    } else if (value >= 0) {
      rows.push_back(static_cast<int>(value));
      value = -1;
    }
  }
  if (value >= 0) rows.push_back(static_cast<int>(value));
  return rows;
}

}  // namespace

void GameManager::appendSaveData(int row) {
  if (!isTournament()) return;
  std::string saved = m_prefs.getString(ProgressKeys::kSaveData);
  saved += std::to_string(row) + ",";
  m_prefs.setString(ProgressKeys::kSaveData, saved);
  m_prefs.save();
}

void GameManager::saveProgressCounters() {
  const float share =
      TotalWord > 0 ? static_cast<float>(completeWord) / static_cast<float>(TotalWord) : 0.0f;
  if (ui::Image* bar = ProgressBar.get()) bar->setFillAmount(share);
  if (!isTournament()) return;
  // Left open by the game's documents: the words still missing, and the
  // share of words found, which the bar shows when the level is reopened.
  m_prefs.setInt(ProgressKeys::kRemainingword, std::max(TotalWord - completeWord, 0));
  m_prefs.setFloat(ProgressKeys::kProgress, share);
  m_prefs.save();
}

void GameManager::recordReveal(char kind, const HintScript& row) {
  const int index = indexOfRow(row);
  if (!isTournament() || index < 0) return;
  std::string saved = m_prefs.getString(ProgressKeys::kRevealData);
  saved += kind;
  saved += std::to_string(index) + ",";
  m_prefs.setString(ProgressKeys::kRevealData, saved);
  m_prefs.save();
}

void GameManager::saveWrongAttempts() {
  DataController* data = DataController::Instance();
  if (!isTournament() || !data) return;
  m_prefs.setInt(ProgressKeys::kWrongAttempts, data->WrongWord);
  m_prefs.save();
}

void GameManager::restoreReveals() {
  const std::string saved = m_prefs.getString(ProgressKeys::kRevealData);
  std::size_t at = 0;
  while (at < saved.size()) {
    const std::size_t comma = std::min(saved.find(',', at), saved.size());
    const std::string entry = saved.substr(at, comma - at);
    at = comma + 1;
    if (entry.size() < 2) continue;
    const std::vector<int> index = savedRows(entry.substr(1));
    HintScript* row = index.size() == 1 ? hintRow(index[0]) : nullptr;
    // A found row needs no reveal; an unknown kind or row is skipped, not fatal.
    if (!row || row->wordCorrectHint) continue;
    if (entry[0] == kRevealCompass) {
      revealCompass(*row);
    } else if (entry[0] == kRevealBullseye) {
      revealBullseye(*row);
    } else if (entry[0] == kRevealLens) {
      revealLens(*row);
    }
  }
}

void GameManager::showRemainingWords() {
  if (ui::Label* remaining = RemainingWord.get()) {
    remaining->setText(std::to_string(std::max(TotalWord - completeWord, 0)));
  }
}

void GameManager::clearSavedProgress() {
  // Only a tournament level owns the record; finishing an event or an online
  // game must not wipe the progress of the level waiting on the map.
  if (!isTournament()) return;
  m_prefs.setString(ProgressKeys::kSaveData, "");
  for (MouseDetect* cell : cells()) cell->DeletePlayerPref();
  m_prefs.deleteKey(ProgressKeys::kSaveData);
  m_prefs.deleteKey(ProgressKeys::kRemainingword);
  m_prefs.deleteKey(ProgressKeys::kProgress);
  m_prefs.deleteKey(ProgressKeys::kRevealData);
  m_prefs.deleteKey(ProgressKeys::kWrongAttempts);
  m_prefs.save();
}

void GameManager::PlayGame() {
  invoke("PlayHintAnimation", kOpeningHintsDelay, &GameManager::PlayHintAnimation);
  const std::string saved =
      isTournament() ? m_prefs.getString(ProgressKeys::kSaveData) : std::string();
  std::vector<int> rows = savedRows(saved);
  int restored = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    HintScript* row = hintRow(rows[k]);
    if (!row || row->wordCorrectHint) continue;
    const int palette = static_cast<int>(k);
    row->wordCorrectHint = true;
    row->hintcomplate = true;
    row->FadeIn(paletteAt(WordColor, palette), paletteAt(TextColor, palette));
    for (MouseDetect* cell : cells()) {
      if (cell->AllOverNumber.empty()) continue;
      if (std::find(row->wordstoreCompass.begin(), row->wordstoreCompass.end(),
                    cell->AllOverNumber) == row->wordstoreCompass.end()) {
        continue;
      }
      cell->WordCorrect = true;
      cell->highlight(palette);
      cell->showFoundNumber(palette);
      cell->MergeSaveData();
    }
    showRowFoundNumber(*row, palette);
    CurrentColorNumber = palette + 1;
    completeWord = palette + 1;
    tutorialnumberword = completeWord;
    checkSkipAllowed();
    ++restored;
  }
  if (isTournament()) {
    restoreReveals();
    if (DataController* data = DataController::Instance()) {
      data->WrongWord = std::max(0, m_prefs.getInt(ProgressKeys::kWrongAttempts, 0));
    }
  }
  // Counted from the board rather than read from "Remainingword": a record
  // written by another build may hold a count that no longer matches.
  showRemainingWords();
  if (restored > 0) AutoScroll(kAutoScrollDelay);
  // A record that lists every word (the finish was interrupted) would leave
  // a board with nothing to find and no way out; finish it instead.
  if (restored > 0 && isLevelFinished()) finishLevelAfterWord();
}

}  // namespace verbora
