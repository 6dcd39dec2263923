/*
 * Moves the cells of a word through their states and plays the matching animations, leaving it to
 * the derived board to find the cells. Showing a word, giving a hint and redrawing saved progress
 * all go through SetWordBoardState, which sets the final look at once and then animates towards
 * it. Coins have to be checked before that call, because it changes the state they depend on.
 */
#include "crossword/WordBoard.h"

#include "crossword/UIAnimation.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace verbora::Tessarel {

using State = WordBoardCell::State;

void WordBoard::resetCell(WordBoardCell& cell) {
  for (engine::Node* part : {cell.letterText ? &cell.letterText->node() : nullptr,
                             cell.letterBackground ? &cell.letterBackground->node() : nullptr}) {
    if (!part) continue;
    UIAnimation::stopAll(*part);
    part->setAlpha(1.0);
    part->setLocalScale(1.0);
  }
  // The cell node itself is what a shake moves, so its animations are stopped before it is put
  // back at its rest position of 0, 0.
  UIAnimation::stopAll(cell.node());
  cell.node().setAnchoredPosition({0, 0});
  // Cleared before SetState, which reads it to decide on the coin badge.
  cell.HasCoin = false;
  cell.SetState(State::Blank);
}

void WordBoard::ShowWord(const WordData& wordData, bool animate, bool awardCoins) {
  std::vector<WordBoardCell*> cells = GetWordGridCells(wordData);
  int coins = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    WordBoardCell& cell = *cells[i];
    // Only a Blank cell pays, so a coin cell already revealed by a hint or a crossing word is not
    // paid twice.
    if (awardCoins && cell.HasCoin && cell.CurrentState == State::Blank) ++coins;
    // With the default delay of 0.01 s, the sixth letter (i = 5) starts 0.05 s after the first.
    SetWordBoardState(cell, State::Found, animate, delayBetweenCells * static_cast<double>(i));
  }
  if (coins > 0 && OnCoinsAwarded) OnCoinsAwarded(coins);
}

void WordBoard::ShowLetterForHint(const WordData& wordData, int index, bool animate,
                                  bool awardCoins) {
  std::vector<WordBoardCell*> cells = GetWordGridCells(wordData);
  if (index < 0 || index >= static_cast<int>(cells.size())) return;
  WordBoardCell& cell = *cells[static_cast<std::size_t>(index)];
  if (awardCoins && cell.HasCoin && cell.CurrentState == State::Blank && OnCoinsAwarded)
    OnCoinsAwarded(1);
  SetWordBoardState(cell, State::Hint, animate, 0.0);
}

void WordBoard::SetWordBoardState(WordBoardCell& cell, State state, bool animate, double delay) {
  // Found is final: a hint on a crossing word cannot turn the cell back.
  if (cell.CurrentState == State::Found) return;
  const State previous = cell.CurrentState;
  cell.SetState(state);
  if (!animate || !animateInCells) return;
  auto play = [&](UIAnimation& animation) {
    animation.style = UIAnimation::Style::Custom;
    animation.animationCurve = animationCurve;
    animation.startDelay = delay;
    // SetState has already made the letter visible, so the start value must be applied at once or
    // the letter would show during its delay.
    animation.startOnFirstFrame = true;
    animation.Play();
  };
  engine::Node* letter = cell.letterText ? &cell.letterText->node() : nullptr;
  engine::Node* background = cell.letterBackground ? &cell.letterBackground->node() : nullptr;
  const double d = animationDuration;
  if (previous == State::Blank && letter) {
    play(UIAnimation::Alpha(*letter, 0.0, 1.0, d));
    play(UIAnimation::ScaleX(*letter, 0.0, 1.0, d));
    play(UIAnimation::ScaleY(*letter, 0.0, 1.0, d));
  }
  if (state == State::Found && background) play(UIAnimation::Alpha(*background, 0.0, 1.0, d));
  // A hinted letter is already visible, so only its colour changes, starting from the normal
  // colour that SetState has just replaced.
  if (previous == State::Hint && state == State::Found && letter) {
    play(UIAnimation::Color(*letter, cell.normalTextColor, cell.foundTextColor, d));
  }
}

void WordBoard::ShakeWord(const WordData& wordData) {
  // Handles instead of pointers, because the task waits between steps and a cell may be gone by
  // the next one.
  std::vector<engine::NodeHandle> cells;
  for (WordBoardCell* cell : GetWordGridCells(wordData)) cells.push_back(cell->node().handle());
  if (!cells.empty()) startTask(shakeSequence(std::move(cells), wordData.IsVerticalOnBoard));
}

engine::Task WordBoard::shakeSequence(std::vector<engine::NodeHandle> cells, bool vertical) {
  double direction = 1.0;
  for (int step = 0; step < kShakeSteps; ++step) {
    const bool last = step == kShakeSteps - 1;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      engine::Node* cell = cells[i].get();
      if (!cell) continue;
      // Neighbours move in opposite directions: the first cell goes 10, -10, 10, -10, 0 and the
      // second -10, 10, -10, 10, 0. The last step brings each back to rest.
      const double offset = last ? 0.0 : (i % 2 == 0 ? kShakeOffset : -kShakeOffset) * direction;
      // A vertical word shakes sideways, a horizontal one up and down.
      UIAnimation& move = vertical ? UIAnimation::PositionX(*cell, offset, kShakeStepSeconds)
                                   : UIAnimation::PositionY(*cell, offset, kShakeStepSeconds);
      move.Play();
    }
    direction = -direction;
    co_await wait(kShakeStepSeconds);
  }
}

// Only moves cells forward, so it expects a freshly reset board.
void WordBoard::ShowFoundWords(ActiveLevel& level) {
  if (!level.levelData) return;
  const LevelSaveData& record = level.levelSaveData;
  for (const WordData& word : level.levelData->Words()) {
    if (record.isFound(word.Word)) {
      ShowWord(word, false, false);
      continue;
    }
    auto flags = record.hintIndicesUsed.find(word.Word);
    if (flags == record.hintIndicesUsed.end()) continue;
    for (std::size_t i = 0; i < flags->second.size(); ++i) {
      if (flags->second[i]) ShowLetterForHint(word, static_cast<int>(i), false, false);
    }
  }
}

}  // namespace verbora::Tessarel
