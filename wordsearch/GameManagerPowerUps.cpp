// Compass, Lens, Bullseye and Skip, their labels and the coins-short prompt.

#include "core/AdsPort.h"
#include "core/DataController.h"
#include "engine/core/Node.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/HintScript.h"
#include "wordsearch/MouseDetect.h"
#include "wordsearch/ProgressKeys.h"
#include "wordsearch/UpperSpelling.h"

namespace verbora {

using engine::Node;

namespace {
// The price shows only when no free use is left: a count of 3 gives "3" with the price hidden, a
// count of 0 gives "0" with the price shown.
void showCount(const engine::ComponentHandle<ui::Label>& label, const engine::NodeHandle& price,
               int count) {
  if (ui::Label* text = label.get()) text->setText(std::to_string(count));
  if (Node* tag = price.get()) tag->setActive(count == 0);
}
}  // namespace

// Redraws the counts from DataController and changes nothing itself, so it has to run after a
// count changes, as beginPowerUp does.
void GameManager::LifelineCoins() {
  DataController* data = DataController::Instance();
  if (!data) return;
  showCount(BulleyeFreePower, BulleyeCoins, data->PowerRocket);
  showCount(LenceFreePower, LenceCoins, data->PowerBomb);
  showCount(CompassFreePower, CompassCoins, data->PowerHint);
}

void GameManager::ClickButtonSound() { playClip(kClipClick); }

void GameManager::NotEnoughCoinsAni() {
  // Set even when there is no animator, so the flag follows the request and not the picture;
  // NotEnoughCoisObjClose clears it.
  coinsPromptOpen = true;
  if (ui::Animator* prompt = NotEnoughCoins.get()) {
    prompt->node().setActive(true);
    prompt->play("NotEnoughCoinFadeIn");
  }
  playClip(kClipCoinsShort);
}

void GameManager::NotEnoughCoisObjClose() {
  ClickButtonSound();
  coinsPromptOpen = false;
  if (ui::Animator* prompt = NotEnoughCoins.get()) prompt->play("NotEnoughCoinFadeOut");
}

void GameManager::WatchAdsCoinsAdd(int CoinsAdd) {
  // The answer may come after this board is gone; it only needs the state.
  AdsPort::showRewarded([CoinsAdd](bool granted) {
    if (!granted) return;
    if (DataController* data = DataController::Instance()) data->UpdateCoin(CoinsAdd, true);
  });
  // The prompt closes straight away, without waiting for the ad's answer; the coins are added
  // later, in the callback, and only if the reward was granted.
  NotEnoughCoisObjClose();
}

// The common gate of the three power-ups: it takes the payment and returns the row to reveal, or
// returns null with nothing taken. `count` refers to the stored number itself, so lowering it here
// changes the player's supply. With a count of 2 it drops to 1 and no coins move; with 0 the price
// is paid in coins, and a balance equal to the price is enough.
HintScript* GameManager::beginPowerUp(int& count, int price) {
  ClickButtonSound();
  // A true TouchEnable blocks the buttons here. CurrectWord sets it on a match and
  // autoScrollSequence clears it once the carousel has settled, so no power-up is spent on a row
  // that is scrolling away.
  if (TouchEnable) return nullptr;
  DataController* data = DataController::Instance();
  HintScript* row = currentHintRow();
  if (!data || !row) return nullptr;
  if (count > 0) {
    // Tested before the count drops, so a press on a finished row costs nothing.
    if (row->wordCorrectHint || row->hintcomplate) return nullptr;
    count -= 1;
    LifelineCoins();
    data->UpdatePowerUps();
    return row;
  }
  // The balance is tested before the row's state, so a player short of coins gets the prompt even
  // on a row that is already done.
  if (data->totalCoin < price) {
    NotEnoughCoinsAni();
    return nullptr;
  }
  if (row->wordCorrectHint || row->hintcomplate) return nullptr;
  data->UpdateCoin(price, false);
  return row;
}

// Pays, reveals, then records. The reveal is a method of its own because restoreReveals repeats it
// on reopening, without paying and without writing a second record.
void GameManager::CompassOption() {
  DataController* data = DataController::Instance();
  if (!data) return;
  HintScript* row = beginPowerUp(data->PowerHint, kCompassPrice);
  if (!row) return;
  revealCompass(*row);
  recordReveal(kRevealCompass, *row);
}

// The row picks the cell to reveal; the grid cell is then found by comparing its AllOverNumber,
// which is text, with that number. One cell is wanted, so the search stops at the first match.
void GameManager::revealCompass(HintScript& row) {
  int cell = row.ReturnCurrentHintSingleWord();
  const std::string number = std::to_string(cell);
  for (MouseDetect* c : cells()) {
    if (c->AllOverNumber == number) {
      c->CompassSelect();
      break;
    }
  }
}

void GameManager::BullEye() {
  DataController* data = DataController::Instance();
  if (!data) return;
  HintScript* row = beginPowerUp(data->PowerRocket, kBullseyePrice);
  if (!row) return;
  if (row->wordCorrectHint) return;
  revealBullseye(*row);
  recordReveal(kRevealBullseye, *row);
}

// Reveals two cells, one from each value AddWord returns. The loop has no early exit because both
// cells must be met, in whichever order the grid holds them.
void GameManager::revealBullseye(HintScript& row) {
  auto [front, back] = row.AddWord();
  const std::string frontNumber = std::to_string(front);
  const std::string backNumber = std::to_string(back);
  for (MouseDetect* c : cells()) {
    if (c->AllOverNumber == frontNumber || c->AllOverNumber == backNumber) c->CompassSelect();
  }
}

void GameManager::Lens() {
  DataController* data = DataController::Instance();
  if (!data) return;
  HintScript* row = beginPowerUp(data->PowerBomb, kLensPrice);
  if (!row) return;
  revealLens(*row);
  recordReveal(kRevealLens, *row);
}

// A row without a copy is handled alone. Otherwise each row with the same cloneHintNumber is
// updated, so the word stays revealed whichever of its rows comes into view.
void GameManager::revealLens(HintScript& row) {
  if (!row.clone) {
    setLenceData(row);
    return;
  }
  // The word's row and its copy reveal together; the strip shows it once.
  const int word = row.cloneHintNumber;
  for (int i = 0; i < hintRowCount(); ++i) {
    HintScript* other = hintRow(i);
    if (other && other->cloneHintNumber == word) setLenceData(*other);
  }
}

void GameManager::setLenceData(HintScript& row) {
  // Asked for before the strip is checked, so the row's own Lens state advances even when nothing
  // is drawn.
  LensReveal reveal = row.LensMethod();
  UpperSpelling* strip = upperSpelling.get();
  if (!strip || reveal.word.empty()) return;
  // Only the row in view draws into the strip; a copy's reveal is bookkeeping.
  if (&row != currentHintRow()) return;
  // Tiles already stand in the strip, so only the two revealed ones are filled in and the others
  // keep their letters.
  if (strip->tileCount() > 0) {
    strip->SetSpelling(reveal.frontPosition, reveal.frontLetter);
    strip->SetSpelling(reveal.backPosition, reveal.backLetter);
    return;
  }
  // One entry per letter, empty except for the revealed two: a five-letter word revealed at 0 and
  // 4 gives first letter, three blanks, last letter.
  std::vector<std::string> placeholders(row.letters().size());
  // The cast turns a negative position into a huge number, so this one comparison rejects
  // positions below zero as well as those past the end.
  if (static_cast<std::size_t>(reveal.frontPosition) < placeholders.size()) {
    placeholders[static_cast<std::size_t>(reveal.frontPosition)] = reveal.frontLetter;
  }
  if (static_cast<std::size_t>(reveal.backPosition) < placeholders.size()) {
    placeholders[static_cast<std::size_t>(reveal.backPosition)] = reveal.backLetter;
  }
  strip->ReSpawnCellGenrate(placeholders);
  if (reveal.lensFrontCount < reveal.compassCount) strip->SetSpellingForLence(reveal.compassCount);
}

// Buys the rest of the level: each unfound row is coloured, its cells are marked, and the result
// screen follows after a delay. It bypasses finishLevelAfterWord, so the words are not lifted out
// and shaken.
void GameManager::SkipLevelObj() {
  ClickButtonSound();
  if (TouchEnable) return;
  DataController* data = DataController::Instance();
  if (!data) return;
  if (data->totalCoin < kSkipPrice) {
    NotEnoughCoinsAni();
    return;
  }
  data->UpdateCoin(kSkipPrice, false);
  const bool tournament = data->gamemode == GameMode::Tournament;
  for (int i = 0; i < hintRowCount(); ++i) {
    HintScript* row = hintRow(i);
    if (!row || row->wordCorrectHint) continue;
    // Each remaining row takes the next palette index. Starting at 3 with two rows left, they get
    // 3 and 4, and CurrentColorNumber ends at 5.
    const int k = CurrentColorNumber;
    CurrentColorNumber += 1;
    const ui::Color background = paletteAt(WordColor, k);
    const ui::Color text = paletteAt(TextColor, k);
    row->FadeIn(background, text);
    for (MouseDetect* cell : cells()) {
      bool inRow = false;
      for (const std::string& number : row->wordstoreCompass)
        inRow = inRow || number == cell->AllOverNumber;
      // A cell with an empty number belongs to no word and is left alone, even if a row's list
      // held an empty entry.
      if (!inRow || cell->AllOverNumber.empty()) continue;
      cell->PerfectWordskipLevel(background, text);
      // Other modes never saved, so they have nothing of theirs to delete;
      // the tournament record must survive an event or online game.
      if (tournament) cell->DeletePlayerPref();
    }
  }
  if (tournament) {
    m_prefs.deleteKey(ProgressKeys::kRemainingword);
    m_prefs.deleteKey(ProgressKeys::kProgress);
    m_prefs.deleteKey(ProgressKeys::kRevealData);
    m_prefs.deleteKey(ProgressKeys::kWrongAttempts);
  }
  // Counting each word as found brings the remaining number to 0.
  completeWord = TotalWord;
  showRemainingWords();
  // Drops a trail that may still be under the finger, together with its letters in the strip, so
  // its release finds nothing to evaluate.
  clickable = false;
  CurrentWordObj.clear();
  if (UpperSpelling* strip = upperSpelling.get()) strip->clearAllChild();
  invoke("ShowLevelFinishObj", kSkipFinishDelay, &GameManager::ShowLevelFinishObj);
}

// Skip opens from level 5 on, once half the words are found. The division rounds down: with 7
// words, 3 are enough. The method only switches the button on, so calling it repeatedly does no
// harm.
void GameManager::checkSkipAllowed() {
  DataController* data = DataController::Instance();
  if (!data) return;
  if (data->currentPlayLevel > 4 && CurrentColorNumber >= TotalWord / 2) {
    if (ui::Button* skip = SkipLevel.get()) skip->setInteractable(true);
    if (Node* price = SkipCoins.get()) price->setActive(true);
  }
}

}  // namespace verbora
