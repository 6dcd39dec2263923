#pragma once
// TutorialAnimation: the hand that shows a new player how to trace words on
// levels 1 and 2. Each level has two clips: the first word's, and the one
// played once a word has been found (or when asked for the second hint).
// The game screen forwards the board's tutorial hooks here.
//
// While a board is built the hand traces the word it teaches, cell centre
// to cell centre in the word's order, then rests and starts again: the first
// clip teaches the first hint row's word, the second clip the second row's;
// a row already found hands over to the first row still open. Without a
// board the scene's animator (states "Lev1Hint1", "Lev1Hint2", "Lev2Hint1",
// "Lev2Hint2") plays instead. The hand and its animator are scene-set; the
// game scene builds a plain one. One per game scene; instance() is the first
// one created until destroyed. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Handle.h"

#include <vector>

namespace verbora::ui {
class Animator;
}

namespace verbora {

class TutorialAnimation : public engine::Component {
 public:
  static constexpr const char* kLevel1First = "Lev1Hint1";
  static constexpr const char* kLevel1Second = "Lev1Hint2";
  static constexpr const char* kLevel2First = "Lev2Hint1";
  static constexpr const char* kLevel2Second = "Lev2Hint2";

  // The first TutorialAnimation created, or null.
  static TutorialAnimation* instance();

  engine::NodeHandle HandAnimationObj;
  engine::ComponentHandle<ui::Animator> CanvasAni;
  bool isAnimation1 = false;  // a word has been found on level 1
  bool isAnimation2 = false;  // ... on level 2

  // Shows the hand with level 1's clip: the second one when `clip` is not 0
  // or a word was found already, else the first.
  void PlayHandAnimation(int clip);
  // The same for level 2.
  void PLayerAniClip(int clip);
  // Hides the hand.
  void hideHand();
  // The state played last, empty when none.
  const char* playing() const { return m_playing; }
  // The world positions the hand traces now (the taught word's cell
  // centres in order); empty while the scene's animator plays.
  const std::vector<engine::Vec2>& path() const { return m_path; }

  // Seconds per step from one cell to the next, and the rest at the end.
  static constexpr double kStepSeconds = 0.35;
  static constexpr double kRestSeconds = 0.6;

 protected:
  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  void play(const char* state, int row);
  // The taught word's cell centres, or empty without a board.
  static std::vector<engine::Vec2> wordPath(int row);
  const char* m_playing = "";
  std::vector<engine::Vec2> m_path;
  int m_row = 0;  // the hint row whose word is taught
  double m_time = 0.0;
};

}  // namespace verbora
