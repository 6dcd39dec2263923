/*
 * Shows the letters being selected and animates how they leave the panel. SetSelectedLetters
 * resets what earlier effects changed, so it comes before each new display. The text effects run
 * on a temporary copy that destroys itself, while Shake moves the real container and then fades it
 * out.
 */
#include "crossword/SelectedLetters.h"

#include "crossword/UIAnimation.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace verbora::Tessarel {
namespace {

void removeWhenDone(UIAnimation& animation) {
  animation.OnAnimationFinished = [](engine::Node& copy) { copy.destroy(); };
}

}  // namespace

void SelectedLetters::SetSelectedLetters(const std::string& letters, const ui::Color& packColor) {
  // The shake task and running animations are stopped before the values are reset, as they could
  // otherwise overwrite them.
  stopTask(m_shake);
  m_shake = {};
  for (engine::Node* part : {container.get(), backgroundImage ? &backgroundImage->node() : nullptr,
                             selectedLettersText ? &selectedLettersText->node() : nullptr}) {
    if (part) UIAnimation::stopAll(*part);
  }
  if (engine::Node* box = container.get()) {
    box->setAlpha(1.0);
    box->setActive(true);
    // Only x is reset, since the shake moves the container along x alone.
    box->setAnchoredPosition({0, box->anchoredPosition().y});
  }
  if (ui::Image* background = backgroundImage.get()) background->setColor(packColor);
  if (ui::Label* text = selectedLettersText.get()) {
    // makeTextCopy leaves the label transparent, so its alpha has to be restored here.
    text->setColor(text->color().withAlpha(1.0f));
    text->setText(letters);
  }
}

void SelectedLetters::FadeOutBackground() {
  ui::Image* background = backgroundImage.get();
  if (!background) return;
  ui::Color colour = background->color();
  UIAnimation::Color(background->node(), colour, colour.withAlpha(0.0f), FadeAnimDuration).Play();
}

// Places an opaque twin of the label beside it under the same parent and hides the original
// through its colour. Returns null when the label or its parent is missing, and the callers then
// do nothing.
engine::Node* SelectedLetters::makeTextCopy() {
  ui::Label* text = selectedLettersText.get();
  if (!text || !text->node().parent()) return nullptr;
  engine::Node& source = text->node();
  engine::Node& copy = source.parent()->createChild("SelectedLettersCopy");
  copy.setAnchorMin(source.anchorMin());
  copy.setAnchorMax(source.anchorMax());
  copy.setPivot(source.pivot());
  copy.setSizeDelta(source.sizeDelta());
  copy.setAnchoredPosition(source.anchoredPosition());
  auto& label = copy.addComponent<ui::Label>(text->text());
  label.setFontSize(text->fontSize());
  label.setBold(text->bold());
  label.setColor(text->color().withAlpha(1.0f));
  label.setRaycastTarget(false);
  text->setColor(text->color().withAlpha(0.0f));
  return &copy;
}

void SelectedLetters::FadeUpText() {
  engine::Node* copy = makeTextCopy();
  if (!copy) return;
  auto& fade = UIAnimation::Alpha(*copy, 1.0, 0.0, FadeAnimDuration);
  fade.style = UIAnimation::Style::EaseOut;
  // Only the fade removes the copy; the rise lasts equally long, so one callback is enough.
  removeWhenDone(fade);
  fade.Play();
  double y = copy->anchoredPosition().y;
  auto& rise = UIAnimation::PositionY(*copy, y, y + kRiseDistance, FadeAnimDuration);
  rise.style = UIAnimation::Style::EaseOut;
  rise.Play();
}

void SelectedLetters::FadeTextTo(engine::Node& target) {
  engine::Node* copy = makeTextCopy();
  if (!copy) return;
  // The target's centre in the copy's anchored coordinates.
  engine::Vec2 local = copy->parent()->worldToLocal(target.worldCenter());
  // Anchored and local positions can have different origins, so only the difference is applied.
  // With anchored (0, 40), local (10, 20) and a target at (110, 220), the goal is (100, 240).
  engine::Vec2 goal = copy->anchoredPosition() + (local - copy->localPosition());
  auto& moveX = UIAnimation::PositionX(*copy, goal.x, FadeAnimDuration);
  moveX.style = UIAnimation::Style::EaseOut;
  moveX.Play();
  auto& moveY = UIAnimation::PositionY(*copy, goal.y, FadeAnimDuration);
  moveY.style = UIAnimation::Style::EaseOut;
  moveY.Play();
  auto& fade = UIAnimation::Alpha(*copy, 1.0, 0.0, FadeAnimDuration);
  fade.style = UIAnimation::Style::EaseIn;
  removeWhenDone(fade);
  fade.Play();
  for (auto type : {UIAnimation::Type::ScaleX, UIAnimation::Type::ScaleY}) {
    auto& shrink = UIAnimation::create(*copy, type, 1.0, kFlyEndScale, FadeAnimDuration);
    shrink.style = UIAnimation::Style::EaseIn;
    shrink.Play();
  }
}

void SelectedLetters::Shake() {
  // Ends an earlier shake first, so that two sequences never move the container at once.
  stopTask(m_shake);
  m_shake = startTask(shakeSequence());
}

engine::Task SelectedLetters::shakeSequence() {
  // Two swings to each side, then back to 0. Each of the five steps waits ShakeAnimDuration, so
  // the fade-out starts after five of them. The container is looked up again at each step because
  // it may vanish during a wait.
  for (double x : {-ShakeAmount, ShakeAmount, -ShakeAmount, ShakeAmount, 0.0}) {
    if (engine::Node* box = container.get())
      UIAnimation::PositionX(*box, x, ShakeAnimDuration).Play();
    co_await wait(ShakeAnimDuration);
  }
  FadeOutContainer();
}

void SelectedLetters::FadeOutContainer() {
  if (engine::Node* box = container.get()) UIAnimation::Alpha(*box, 0.0, FadeAnimDuration).Play();
}

}  // namespace verbora::Tessarel
