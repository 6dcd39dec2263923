/*
 * Animates one property of a node per component. A factory finds or adds the component for that
 * property and fills in its settings. Play then copies start and end into private working fields,
 * waits out any delay and sets isPlaying. From there update advances the clock, eases the
 * progress, writes it to the node and calls finish at the end. Settings have to be in place before
 * Play, since the working start and end are fixed there.
 */
#include "crossword/UIAnimation.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/Log.h"
#include "engine/ui/Visual.h"

#include <algorithm>

namespace verbora::Tessarel {
namespace {

constexpr const char* kStartCall = "UIAnimation.start";

}  // namespace

const char* UIAnimation::typeName(Type type) {
  switch (type) {
    case Type::PositionX:
      return "PositionX";
    case Type::PositionY:
      return "PositionY";
    case Type::ScaleX:
      return "ScaleX";
    case Type::ScaleY:
      return "ScaleY";
    case Type::RotationZ:
      return "RotationZ";
    case Type::Width:
      return "Width";
    case Type::Height:
      return "Height";
    case Type::Color:
      return "Color";
    case Type::Alpha:
      return "Alpha";
  }
  return "?";
}

// Passes over an animation that is already being destroyed, so a caller does not set up one that
// is about to be removed.
UIAnimation* UIAnimation::find(const engine::Node& view, Type type) {
  for (std::size_t i = 0; i < view.componentCount(); ++i) {
    auto* animation = dynamic_cast<UIAnimation*>(&view.component(i));
    if (animation && animation->type == type && !animation->isDestroying()) return animation;
  }
  return nullptr;
}

void UIAnimation::stopAll(const engine::Node& view) {
  for (std::size_t i = 0; i < view.componentCount(); ++i) {
    if (auto* animation = dynamic_cast<UIAnimation*>(&view.component(i))) animation->Stop();
  }
}

UIAnimation& UIAnimation::create(engine::Node& view, Type type, double duration) {
  UIAnimation* animation = find(view, type);
  if (animation) {
    // Stopping first drops a delayed start left from the last use, which could otherwise set the
    // reused animation going before its new Play.
    animation->Stop();
    animation->resetSettings();
  } else {
    animation = &view.addComponent<UIAnimation>();
    animation->type = type;
  }
  animation->duration = duration;
  animation->destroyOnFinish = true;
  return *animation;
}

UIAnimation& UIAnimation::create(engine::Node& view, Type type, double from, double to,
                                 double duration) {
  UIAnimation& animation = create(view, type, duration);
  animation.fromValue = from;
  animation.toValue = to;
  animation.useCurrentFrom = false;
  return animation;
}

UIAnimation& UIAnimation::Color(engine::Node& view, const ui::Color& to, double duration) {
  UIAnimation& animation = create(view, Type::Color, duration);
  animation.toColor = to;
  animation.useCurrentFrom = true;
  return animation;
}

UIAnimation& UIAnimation::Color(engine::Node& view, const ui::Color& from, const ui::Color& to,
                                double duration) {
  UIAnimation& animation = create(view, Type::Color, duration);
  animation.fromColor = from;
  animation.toColor = to;
  animation.useCurrentFrom = false;
  return animation;
}

// Leaves type alone, since find matched on it; create sets duration and destroyOnFinish itself
// right after.
void UIAnimation::resetSettings() {
  id.clear();
  loopType = LoopType::None;
  style = Style::Linear;
  startDelay = 0.0;
  startOnFirstFrame = false;
  useCurrentFrom = false;
  animationCurve = nullptr;
  fromValue = toValue = 0.0;
  fromColor = toColor = ui::Color::white();
  elapsedTime = 0.0;
  OnAnimationFinished = nullptr;
}

void UIAnimation::start() {
  if (playOnStart) Play();
}

bool UIAnimation::canPlay() const {
  // Every node has a rect and a group opacity here; only a colour needs a
  // component that may be missing.
  if (type == Type::Color && !getComponent<ui::Visual>()) {
    io::logError("crossword", std::string("[UIAnimation] Cannot play ") + typeName(type) +
                                  " on \"" + node().name() + "\": it has no graphic (Visual)");
    return false;
  }
  return true;
}

// Overwrites only the working start. fromValue and fromColor stay as set, so a later Play reads
// the node afresh.
void UIAnimation::readCurrent() {
  engine::Node& n = node();
  switch (type) {
    case Type::PositionX:
      m_from = n.anchoredPosition().x;
      break;
    case Type::PositionY:
      m_from = n.anchoredPosition().y;
      break;
    case Type::ScaleX:
      m_from = n.localScale().x;
      break;
    case Type::ScaleY:
      m_from = n.localScale().y;
      break;
    case Type::RotationZ:
      m_from = n.rotation();
      break;
    case Type::Width:
      m_from = n.size().x;
      break;
    case Type::Height:
      m_from = n.size().y;
      break;
    case Type::Alpha:
      m_from = n.alpha();
      break;
    case Type::Color:
      if (auto* visual = getComponent<ui::Visual>()) m_fromColor = visual->color();
      break;
  }
}

void UIAnimation::Play() {
  if (!canPlay()) return;
  // Keeps a start still waiting from an earlier Play from firing as well.
  cancelInvoke(kStartCall);
  m_from = fromValue;
  m_to = toValue;
  m_fromColor = fromColor;
  m_toColor = toColor;
  // The current value is taken now, not after the delay, and before the first-frame apply below
  // can change it.
  if (useCurrentFrom) readCurrent();
  // Puts the node in its start look for the length of the delay; without this it would keep its
  // old look until the first update.
  if (startOnFirstFrame) apply(ease(0.0));
  auto begin = [this] {
    isPlaying = true;
    elapsedTime = 0.0;
  };
  if (startDelay > 0.0) {
    isPlaying = false;
    invoke(kStartCall, startDelay, begin);
  } else {
    begin();
  }
}

void UIAnimation::Stop() {
  isPlaying = false;
  cancelInvoke(kStartCall);
}

// At t = 0.5 EaseIn gives 0.125 and EaseOut 0.875. Custom without a curve falls back to linear.
double UIAnimation::ease(double t) const {
  switch (style) {
    case Style::Linear:
      return t;
    case Style::EaseIn:
      return t * t * t;
    case Style::EaseOut:
      return 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t);
    case Style::Custom:
      return animationCurve ? animationCurve(t) : t;
  }
  return t;
}

// Numbers are not clamped: going from 0 to 100, an eased value of 1.1 writes 110, so a custom
// curve may overshoot. Colours are held to the range between the two ends. The X and Y cases write
// the other axis back as it is, so both can run together on one node.
void UIAnimation::apply(double e) {
  engine::Node& n = node();
  const double value = m_from + (m_to - m_from) * e;
  switch (type) {
    case Type::PositionX:
      n.setAnchoredPosition({value, n.anchoredPosition().y});
      break;
    case Type::PositionY:
      n.setAnchoredPosition({n.anchoredPosition().x, value});
      break;
    case Type::ScaleX:
      n.setLocalScale(engine::Vec2{value, n.localScale().y});
      break;
    case Type::ScaleY:
      n.setLocalScale(engine::Vec2{n.localScale().x, value});
      break;
    case Type::RotationZ:
      n.setRotation(value);
      break;
    case Type::Width:
      n.setSize({value, n.size().y});
      break;
    case Type::Height:
      n.setSize({n.size().x, value});
      break;
    case Type::Alpha:
      n.setAlpha(value);
      break;
    case Type::Color:
      if (auto* visual = getComponent<ui::Visual>()) {
        visual->setColor(ui::lerp(m_fromColor, m_toColor, std::clamp(e, 0.0, 1.0)));
      }
      break;
  }
}

void UIAnimation::update() {
  if (!isPlaying) return;
  elapsedTime += engine().clock().deltaTime();
  // A duration of 0 or less jumps straight to the end instead of dividing by zero. Time past the
  // end is cut off: 0.6 s into a 0.5 s animation gives t = 1.
  const double t = duration <= 0.0 ? 1.0 : std::min(elapsedTime, duration) / duration;
  apply(ease(t));
  if (elapsedTime >= duration) finish();
}

// Only LoopType::None gets as far as the removal and the callback; the looping types start over
// and report no end.
void UIAnimation::finish() {
  isPlaying = false;
  switch (loopType) {
    case LoopType::Repeat:
      isPlaying = true;
      elapsedTime = 0.0;
      return;
    case LoopType::Reverse:
      // Swapping the working ends makes a run from 0 to 10 go back from 10 to 0 next; fromValue
      // and toValue keep their settings.
      std::swap(m_from, m_to);
      std::swap(m_fromColor, m_toColor);
      isPlaying = true;
      elapsedTime = 0.0;
      return;
    case LoopType::None:
      break;
  }
  if (destroyOnFinish) destroy();
  if (OnAnimationFinished) {
    // The callback may start a new animation on this node, which resets this
    // one's settings; run a copy.
    auto callback = OnAnimationFinished;
    callback(node());
  }
}

}  // namespace verbora::Tessarel
