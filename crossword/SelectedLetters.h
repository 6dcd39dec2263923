#pragma once
// SelectedLetters: the strip above the wheel that spells the letters chosen
// so far, and plays the verdict on a released word: the text flies up (a
// board word), flies into the extra-word counter (an extra word), or the
// strip shakes and fades (a wrong word).
//
// A component on the strip's node; `container` is the node whose group
// opacity shows or hides the whole strip. The flying copies of the text are
// made next to the text and removed when they finish. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/sched/Task.h"
#include "engine/ui/Color.h"

#include <string>

namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora::Tessarel {

class SelectedLetters : public engine::Component {
 public:
  static constexpr double ShakeAmount = 10.0;
  static constexpr double ShakeAnimDuration = 0.05;
  static constexpr double FadeAnimDuration = 0.25;
  // How far the text of a board word rises, and how small a copy flying
  // into the counter ends.
  static constexpr double kRiseDistance = 100.0;
  static constexpr double kFlyEndScale = 0.2;

  // Stops every strip animation and shows `letters` on `packColor`.
  void SetSelectedLetters(const std::string& letters, const ui::Color& packColor);
  // Fades the background out (same colour, opacity 0).
  void FadeOutBackground();
  // A copy of the text rises and fades; the shown text turns transparent.
  void FadeUpText();
  // A copy of the text flies to `target`, fading and shrinking.
  void FadeTextTo(engine::Node& target);
  // Shakes the strip sideways, then fades it out.
  void Shake();
  // Fades the whole strip out.
  void FadeOutContainer();

  engine::NodeHandle container;
  engine::ComponentHandle<ui::Image> backgroundImage;
  engine::ComponentHandle<ui::Label> selectedLettersText;

 private:
  engine::Node* makeTextCopy();
  engine::Task shakeSequence();

  engine::TaskHandle m_shake;
};

}  // namespace verbora::Tessarel
