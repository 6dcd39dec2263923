// Tracing words through the pointer: matching, wrong attempts, corners,
// cut-back, lock-outs, touches during a found word's flight.

#include "BoardFixture.h"

#include "engine/core/Node.h"
#include "engine/core/PointerRouter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollSnap.h"
#include "services/Vibration.h"

namespace verbora::testing {
namespace {

// The 5X6 fixture, by cell number:
//    1 P   2 L   3 A   4 N   5 E        PLANET  1,2,3,4,5,10
//    6 O   7 R   8 B   9 I  10 T        ORBIT   6,7,8,9,14
//   11 M  12 O  13 T  14 T  15 C        COMET   15,20,19,18,13
//   16 N  17 O  18 E  19 M  20 O        MOON    11,12,17,16
//   21 G  22 A  23 L  24 A  25 X        GALAXY  21,22,23,24,25,30
//   26 R  27 A  28 T  29 S  30 Y        STAR    29,28,27,26
class Trail : public BoardFixture {
 protected:
  // Each test starts from a freshly started 5X6 board, so the counters and colours checked below
  // begin from the same state.
  void SetUp() override { startFixture("level_5x6.json"); }
  // Holds only if every listed cell is marked found; an empty list also gives true, so pass at
  // least one cell.
  bool isFound(const std::vector<int>& cells) {
    for (int n : cells) {
      if (!cell(n).WordCorrect) return false;
    }
    return true;
  }
};

TEST_F(Trail, TracingAWordInOrderFindsIt) {
  trace({6, 7, 8, 9, 14});
  EXPECT_TRUE(isFound({6, 7, 8, 9, 14}));
  EXPECT_EQ(game().completeWord, 1);
  EXPECT_EQ(game().CurrentColorNumber, 1);
  EXPECT_EQ(data().WrongWord, 0);
  // The first word found takes palette entry 0, although CurrentColorNumber already reads 1, the
  // entry for the next word.
  EXPECT_EQ(cell(8).BgImgVertical->color(), game().WordColor[0]);
  EXPECT_EQ(cell(8).Spelling->color(), game().TextColor[0]);
  EXPECT_TRUE(game().TouchEnable) << "power-ups wait while the word is celebrated";
  run(1.6);
  EXPECT_TRUE(row(1).wordCorrectHint) << "the row shows the word once the tiles have flown";
  // ORBIT is the second word and rows count from 0, so the carousel must have turned to panel 1.
  EXPECT_EQ(game().SimpleScroll->currentPanel(), 1);
  EXPECT_EQ(strip().tileCount(), 0);
  run(1.0);
  EXPECT_FALSE(game().TouchEnable);
}

// The reversed case uses ORBIT's own five cells, so a match depends on their order and not just on
// which cells are touched.
TEST_F(Trail, WrongAttemptsCountOncePerRelease) {
  struct Case {
    const char* what;
    std::vector<int> cells;
  };
  for (const Case& c : {Case{"reversed word", {14, 9, 8, 7, 6}}, Case{"single tap", {7}},
                        Case{"letters of a word on other cells", {11, 12, 13}}}) {
    // The count carries over from case to case, so each one compares with the value just before
    // its own trace.
    const int before = data().WrongWord;
    trace(c.cells);
    EXPECT_EQ(data().WrongWord, before + 1) << c.what;
    EXPECT_EQ(game().completeWord, 0) << c.what;
    EXPECT_EQ(strip().tileCount(), 0) << c.what;
    for (int n : c.cells) {
      EXPECT_FALSE(cell(n).BoxSelected) << c.what;
      EXPECT_FALSE(cell(n).WordCorrect) << c.what;
    }
  }
}

// A diagonal has two possible corners, and the one taken lies in the row of the cell being left
// and the column of the target. From 7 (row 2, column 2) to 13 (row 3, column 3) that is 8, not
// 12; from 12 up to 8 it is 13, not 7.
TEST_F(Trail, DiagonalStepsInsertTheCornerOfThePreviousRow) {
  struct Case {
    const char* move;
    int from, to;
    std::vector<int> trail;
  };
  for (const Case& c : {Case{"down-right", 7, 13, {7, 8, 13}}, Case{"down-left", 8, 12, {8, 7, 12}},
                        Case{"up-right", 12, 8, {12, 13, 8}}, Case{"up-left", 13, 7, {13, 8, 7}}}) {
    press(c.from);
    moveOnto(c.to);
    EXPECT_EQ(trailNumbers(), c.trail) << c.move;
    release();
  }
}

TEST_F(Trail, ATakenCornerLocksUntilTheNewestCellIsTouchedAgain) {
  press(8);
  moveOnto(7);
  moveOnto(13);  // down-right from 7: the corner 8 is in the trail; 12 is free but not tried
  EXPECT_EQ(trailNumbers(), (std::vector<int>{8, 7}));
  EXPECT_TRUE(game().PointerOut);
  // 12 lies straight below 7 and is free, so only the lock can refuse it here.
  moveOnto(12);
  EXPECT_EQ(trailNumbers(), (std::vector<int>{8, 7})) << "locked";
  // Touching 7, the newest cell, lifts the lock, and the same move to 12 then succeeds.
  moveOnto(7);
  moveOnto(12);
  EXPECT_EQ(trailNumbers(), (std::vector<int>{8, 7, 12}));
  release();
}

TEST_F(Trail, TwoStepMovesInsertTheCellBetween) {
  // The inserted cell is the midpoint: 7 between 6 and 8 in a row, and 7 again between 2 and 12 in
  // a column. The release between the two traces frees 7 for the second.
  press(6);
  moveOnto(8);
  EXPECT_EQ(trailNumbers(), (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(stripLetters(), "ORB");
  release();
  press(2);
  moveOnto(12);
  EXPECT_EQ(trailNumbers(), (std::vector<int>{2, 7, 12}));
  release();
}

TEST_F(Trail, MovingBackCutsTheTrailAndTheStrip) {
  press(1);
  for (int n : {2, 3, 4, 5}) moveOnto(n);
  EXPECT_EQ(stripLetters(), "PLANE");
  // 2 is already in the trail, so moving onto it drops 3, 4 and 5 in one step and makes 2 the
  // newest cell again.
  moveOnto(2);
  EXPECT_EQ(trailNumbers(), (std::vector<int>{1, 2}));
  EXPECT_EQ(stripLetters(), "PL");
  EXPECT_FALSE(cell(3).BoxSelected);
  // Going on from the cut point works at once, with no stale tile in the way.
  moveOnto(7);
  EXPECT_EQ(stripLetters(), "PLR");
  moveOnto(2);
  moveOnto(1);
  EXPECT_EQ(strip().currentKey(), "1");
  release();
  // Only the release counts as a wrong attempt; the three cut-backs before it add nothing.
  EXPECT_EQ(data().WrongWord, 1);
}

TEST_F(Trail, AFoundCellLocksMovesUntilTheNewestCellIsTouchedAgain) {
  trace({11, 12, 17, 16});  // MOON
  ASSERT_TRUE(isFound({11, 12, 17, 16}));
  press(6);
  moveOnto(7);
  moveOnto(12);  // found
  EXPECT_TRUE(game().PointerOut);
  EXPECT_EQ(trailNumbers(), (std::vector<int>{6, 7}));
  // 8 is free and next to 7, so a trail that stays at 6, 7 shows the lock at work and not an
  // illegal step.
  moveOnto(8);
  EXPECT_EQ(trailNumbers(), (std::vector<int>{6, 7})) << "locked";
  moveOnto(7);
  for (int n : {8, 9, 14}) moveOnto(n);
  release();
  EXPECT_TRUE(isFound({6, 7, 8, 9, 14}));
  EXPECT_EQ(game().completeWord, 2);
}

TEST_F(Trail, ADiagonalOntoAFoundCellDoesNotPullItIn) {
  trace({11, 12, 17, 16});  // MOON
  press(8);
  moveOnto(7);
  moveOnto(11);  // down-left from 7 onto found 11; its corner 6 is free
  EXPECT_EQ(trailNumbers(), (std::vector<int>{8, 7}))
      << "no corner is inserted towards a found cell";
  EXPECT_TRUE(game().PointerOut);
  EXPECT_FALSE(cell(6).BoxSelected);
  // MOON was the first word found, so its cells hold palette entry 0.
  EXPECT_EQ(cell(11).BgImgVertical->color(), game().WordColor[0])
      << "a found cell keeps its colour";
  release();
}

TEST_F(Trail, TheStopAreaLocksMoves) {
  press(1);
  engine().pointer().moveTo(engine().findNode("StopTop")->worldCenter());
  EXPECT_TRUE(game().PointerOut);
  // 2 is the free right-hand neighbour of 1, which leaves the lock as the only reason to refuse
  // it.
  moveOnto(2);
  EXPECT_EQ(trailNumbers(), (std::vector<int>{1}));
  release();
}

TEST_F(Trail, AWordTracedDuringAFlightKeepsItsLettersAndItsOwnRow) {
  trace({6, 7, 8, 9, 14});  // ORBIT starts its flight
  press(11);
  for (int n : {12, 17, 16}) moveOnto(n);
  EXPECT_EQ(stripLetters(), "MOON") << "the flying word no longer occupies the strip";
  EXPECT_EQ(strip().currentKey(), "11 12 17 16");
  release();
  // The word counts as soon as the trail is released, without waiting for its tiles to reach the
  // row.
  EXPECT_EQ(game().completeWord, 2);
  run(3.0);
  EXPECT_TRUE(row(1).wordCorrectHint);
  EXPECT_TRUE(row(3).wordCorrectHint);
  // Colours follow the order of finding, not the row number: ORBIT in row 1 gets entry 0 and MOON
  // in row 3 gets entry 1. Alpha is forced to 1 so that a fade does not affect the comparison.
  EXPECT_EQ(row(1).WordComplateImg->color().withAlpha(1), game().WordColor[0]);
  EXPECT_EQ(row(3).WordComplateImg->color().withAlpha(1), game().WordColor[1]);
  EXPECT_FALSE(game().OnPanelCenterLock);
}

// Keeps the length of each single pulse in call order; patterns and cancels are ignored and leave
// no entry.
class RecordingVibrator : public VibrationDevice {
 public:
  void vibrate(std::int64_t milliseconds) override { calls.push_back(milliseconds); }
  void vibratePattern(const std::vector<std::int64_t>&, int) override {}
  void cancel() override {}
  std::vector<std::int64_t> calls;
};

TEST_F(Trail, EachCellTakenVibratesOnlyWhereThereIsAVibrator) {
  trace({1, 2});  // no device: nothing to call, nothing breaks
  RecordingVibrator vibrator;
  Vibration::setDevice(&vibrator);
  press(6);
  moveOnto(8);  // 7 inserted between
  release();
  // The vibrator is a local object, so the device is cleared before it goes out of scope;
  // otherwise later tests could call through a dangling pointer.
  Vibration::setDevice(nullptr);
  // One 100 ms pulse each for the pressed 6, the inserted 7 and the touched 8.
  EXPECT_EQ(vibrator.calls, (std::vector<std::int64_t>{100, 100, 100}));
}

}  // namespace
}  // namespace verbora::testing
