#pragma once
// WordBoard: what the crossword controller needs of a board — set up a
// level, clear, show a found word, reveal one letter, shake a word, and
// report taps on cells. WordBoardGrid draws a Grid level as a crossword,
// WordBoardList a List level as columns of words; the animations of a
// reveal and of a shake are shared here.
//
// A component on the board's area node; the controller keeps one of each
// view and talks to them only through this interface. Main thread only.

#include "crossword/LevelSaveData.h"
#include "crossword/WordBoardCell.h"
#include "engine/core/Component.h"
#include "engine/sched/Task.h"

#include <functional>
#include <vector>

namespace verbora::Tessarel {

class WordBoard : public engine::Component {
 public:
  // Shake: steps, the pause between them and the sideways offset.
  static constexpr int kShakeSteps = 5;
  static constexpr double kShakeStepSeconds = 0.05;
  static constexpr double kShakeOffset = 10.0;

  // Once, when the controller is created: builds pools and containers.
  virtual void Initialize() = 0;
  // Lays out the board of `level` and redraws its progress.
  virtual void Setup(ActiveLevel& level) = 0;
  // Returns every pooled object and empties the cell tables.
  virtual void Clear() = 0;
  // The cells of a word in letter order; empty when the word is not on
  // this board. Pointers are valid until the next Setup or Clear.
  virtual std::vector<WordBoardCell*> GetWordGridCells(const WordData& wordData) = 0;

  // Marks every cell of the word Found, staggering the reveals, and awards
  // the coins of Blank coin cells when `awardCoins`.
  void ShowWord(const WordData& wordData, bool animate = true, bool awardCoins = true);
  // Reveals letter `index` of the word (state Hint unless already Found).
  void ShowLetterForHint(const WordData& wordData, int index, bool animate = true,
                         bool awardCoins = true);
  // Shakes the word's cells across its direction.
  void ShakeWord(const WordData& wordData);
  // Redraws a level's progress without animation or coins.
  void ShowFoundWords(ActiveLevel& level);

  bool animateInCells = true;
  double animationDuration = 0.5;
  double delayBetweenCells = 0.01;
  std::function<double(double)> animationCurve;
  // A tap on a cell, as (Row, Col).
  std::function<void(int, int)> OnWordBoardCellClicked;
  // Coins collected from coin cells (List levels), to be paid out.
  std::function<void(int)> OnCoinsAwarded;

 protected:
  // The shared cell handling of the views: stops leftover animations and
  // resets the cell to a Blank look.
  void resetCell(WordBoardCell& cell);

 private:
  void SetWordBoardState(WordBoardCell& cell, WordBoardCell::State state, bool animate,
                         double delay);
  engine::Task shakeSequence(std::vector<engine::NodeHandle> cells, bool vertical);
};

}  // namespace verbora::Tessarel
