// The trail's evaluation, the carousel's auto-scroll and the hint rows' hooks.

#include "core/ActionsContainer.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "engine/core/Node.h"
#include "engine/ui/ScrollSnap.h"
#include "wordsearch/FoundMark.h"
#include "wordsearch/GameActivityPort.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/HintScript.h"
#include "wordsearch/MouseDetect.h"
#include "wordsearch/UpperSpelling.h"

namespace verbora {

// Uses the index that CurrectWord will store for the word, so the trail already has the colour the
// found word keeps.
ui::Color GameManager::trailColor() const { return paletteAt(WordColor, CurrentColorNumber); }

// Clears the mark on the whole trail before setting it, because the current cell may itself be in
// the trail; the other order would erase the new mark.
void GameManager::PreviousSelectedCell() {
  for (auto& cell : CurrentWordObj) {
    if (MouseDetect* c = cell.get()) c->LastWord = false;
  }
  if (MouseDetect* current = CurrentCell.get()) current->LastWord = true;
}

void GameManager::GenrateGridinUpperSide(const std::string& letter, const std::string& number) {
  // CountCell already includes the new letter, while tiles count from 0: the third letter goes to
  // tile 2.
  if (UpperSpelling* strip = upperSpelling.get())
    strip->addTracedLetter(CountCell - 1, letter, number);
}

// Offers a corner cell to the trail. A missing, already traced or already found cell is refused
// before anything changes, so a false result leaves the board as it was.
bool GameManager::CheckcellIsSelected(CellPosition position, int passrow, int) {
  MouseDetect* corner = cellAt(position);
  if (!corner || corner->isInTrail() || corner->WordCorrect) return false;
  DiagonalObj = corner->handleAs<MouseDetect>();
  corner->selectBoxOrNot();
  if (corner->row < passrow) {
    corner->ExitWay = "Down";
    corner->setPieceStretch(MouseDetect::Piece::Vertical, MouseDetect::Stretch::Joined);
    corner->setPieceVisible(MouseDetect::Piece::Vertical, true);
  }
  return true;
}

// Cuts the trail back to its first `number` cells. With five traced and a number of 3, the cells
// at 3 and 4 are reset, the strip loses its tiles from 3 on, and three cells remain.
void GameManager::ResetWordSelected(int number) {
  if (number < 0) number = 0;
  std::size_t keep = static_cast<std::size_t>(number);
  for (std::size_t i = keep; i < CurrentWordObj.size(); ++i) {
    if (MouseDetect* cell = CurrentWordObj[i].get()) cell->Reset();
  }
  CountCell = number;
  if (UpperSpelling* strip = upperSpelling.get()) strip->removeFrom(number);
  // Shrinks only. A number beyond the trail's length must not pad the list with empty handles.
  if (keep < CurrentWordObj.size()) CurrentWordObj.resize(keep);
}

// Judges the trail when the finger lifts. The strip compares the letters; a match locks input,
// moves the counters and starts the scroll, while a miss resets the cells and counts a wrong
// attempt. The trail's own state is cleared either way.
void GameManager::CurrectWord(const ui::Color& colour) {
  stopTouchParticles();
  std::vector<MouseDetect*> traced = trail();
  if (traced.empty()) {
    // A release with nothing traced (the board was rebuilt under the finger)
    // is not an attempt.
    LastCell.reset();
    CountCell = 0;
    CurrentWordObj.clear();
    return;
  }
  UpperSpelling* strip = upperSpelling.get();
  // Without a strip there is nothing to compare, so the trail counts as a miss.
  const bool match = strip && strip->CheckSpeeling(colour);
  DataController* data = DataController::Instance();
  for (MouseDetect* cell : traced) {
    if (match) {
      // Both locks hold while the found word is shown: autoScrollSequence releases TouchEnable and
      // ShowHintChildBox releases PointerOut.
      TouchEnable = true;
      PointerOut = true;
      cell->PerfectWord();
    } else {
      cell->Reset();
    }
  }
  if (!match && data) {
    data->WrongWord += 1;
    saveWrongAttempts();
  }
  LastCell.reset();
  CountCell = 0;
  CurrentWordObj.clear();

  if (match) {
    OnPanelCenterLock = true;
    // Kept before the index moves on, because ShowHintChildBox runs later and must colour the row
    // as the trail was coloured.
    m_lastFoundPalette = CurrentColorNumber;
    CurrentColorNumber += 1;
    // Wraps to the first colour after the last: with ten colours, index 9 is followed by 0.
    if (CurrentColorNumber == static_cast<int>(WordColor.size())) CurrentColorNumber = 0;
    completeWord += 1;
    showRemainingWords();
    playClip(kClipWordFound);
    saveProgressCounters();
    AutoScroll(kAutoScrollDelay);
    if (data && data->gamemode == GameMode::Online) {
      ActionsContainer::onSendUpdateMyProgress.raise(completeWord);
    }
  } else {
    if (strip) strip->clearAllChild();
    HintScript* row = currentHintRow();
    // clearAllChild has also removed the Lens tiles, so a row with Lens active gets them back from
    // its stored letters.
    if (strip && row && row->LenceEnable && !row->wordCorrectHint)
      strip->ReSpawnCellGenrate(row->LensWordStore);
  }
  if (TotalWord > 0 && completeWord == TotalWord) finishLevelAfterWord();
}

// Reached from the last traced word and from PlayGame when the restored record is already
// complete. The record is cleared at once, not after the animation.
void GameManager::finishLevelAfterWord() {
  clearSavedProgress();
  if (AudioManager* audio = AudioManager::Instance()) audio->setBGVolume(kFinishMusicVolume);
  if (GameActivityPort* port = GameActivityPort::instance()) port->hideTutorialHand();
  invoke("onFinishAnimation", kFinishDelay, &GameManager::onFinishAnimation);
}

void GameManager::tutorialOnMatch(int row) {
  DataController* data = DataController::Instance();
  GameActivityPort* port = GameActivityPort::instance();
  if (!data || !port) return;
  if (data->currentPlayLevel == 1) {
    // Points the hand at a word still to be found: after row 0 it shows hint 1, after another row
    // hint 0.
    port->PlayHandAnimation(row != 0 ? 0 : 1);
    tutorialnumberword = row != 0 ? row : 0;
  } else if (data->currentPlayLevel == 2) {
    port->PLayerAniClip(row == 0 ? 1 : 0);
  }
}

void GameManager::ShowHintChildBox(int row, int paletteIndex) {
  if (HintScript* hint = hintRow(row)) {
    hint->FadeIn(paletteAt(WordColor, paletteIndex), paletteAt(TextColor, paletteIndex));
    showRowFoundNumber(*hint, paletteIndex);
  }
  // A trail begun during the flight keeps its own lock state.
  if (!clickable) PointerOut = false;
}

void GameManager::showRowFoundNumber(HintScript& row, int paletteIndex) {
  // The word's row and its copy on a two-word board carry the same number.
  for (int i = 0; i < hintRowCount(); ++i) {
    HintScript* other = hintRow(i);
    if (!other || (other != &row &&
                   (other->cloneHintNumber != row.cloneHintNumber || !other->wordCorrectHint))) {
      continue;
    }
    engine::Node& host = other->node();
    // The number shown is the palette index plus one, so the word coloured with index 0 is marked
    // 1. The mark's size follows the row's height, at three tenths of it.
    showFoundMark(host, paletteIndex + 1, paletteAt(TextColor, paletteIndex),
                  host.rect().height * 0.3, Corner::TopLeft);
  }
}

void GameManager::ShowHintChildBox() { ShowHintChildBox(FocusHintNumber, m_lastFoundPalette); }

void GameManager::AutoScroll(double seconds) { startTask(autoScrollSequence(seconds)); }

// Moves the carousel on until it rests on a word still to be found. The objects are fetched again
// after each wait, since the board can change while the task sleeps.
engine::Task GameManager::autoScrollSequence(double seconds) {
  co_await wait(seconds);
  // Each pass is the original's AutoScroll(0) repeat; the count bounds it so
  // a board whose rows are all found without the level being finished cannot
  // spin forever.
  for (int pass = 0; pass <= hintRowCount(); ++pass) {
    // Leaving here skips the unlock below, so the lock set by the last match stays on through the
    // finish.
    if (isLevelFinished()) co_return;
    ui::ScrollSnap* carousel = SimpleScroll.get();
    if (!carousel || hintRowCount() == 0) co_return;
    // Goes round at the end: with five rows, panel 4 is followed by (4 + 1) % 5 = 0. The empty
    // board was turned away above, so the remainder is never taken by zero.
    carousel->goToPanel((currentPanel() + 1) % hintRowCount());
    co_await wait(kAutoScrollSettle);
    // Read only after the settling wait, when the carousel's current panel is the new one.
    HintScript* row = currentHintRow();
    checkSkipAllowed();
    TouchEnable = false;
    if (!row || !row->wordCorrectHint) co_return;
  }
}

void GameManager::checkExtraHiddenRewards() {
  DataController* data = DataController::Instance();
  HintScript* row = currentHintRow();
  if (!data || !row) return;
  // Tournament levels 4, 6, 8 and so on qualify, and there only the unfound row flagged
  // isHighestLetters.
  if (data->gamemode == GameMode::Tournament && data->currentPlayLevel >= 4 &&
      data->currentPlayLevel % 2 == 0 && row->isHighestLetters && !row->wordCorrectHint) {
    row->showHiddenReward();
  }
}

void GameManager::checkLenceMethod() {
  HintScript* row = currentHintRow();
  // OnPanelCenterLock is set by a match, which keeps the Lens tiles from being rebuilt while the
  // found word is still being shown.
  if (!row || row->wordCorrectHint || OnPanelCenterLock) return;
  checkExtraHiddenRewards();
  // While a finger is tracing, the strip holds that trail: rebuilding it now
  // would drop its letters. The release rebuilds the Lens tiles instead.
  if (clickable) return;
  row->CheckchildForLenceMethod();
}

void GameManager::CloneMethod(int panel, const ui::Color& background, const ui::Color& text) {
  if (HintScript* row = hintRow(panel)) row->FadeIn(background, text);
}

void GameManager::SwapeHintBtn(int panel, int step) {
  if (HintScript* row = hintRow(panel + step)) row->CloneAnotherHint();
}

}  // namespace verbora
