#pragma once
// UIAnimation: one property animation attached to a view node — position,
// scale, rotation, size, the colour of the node's visual or the node's
// group opacity — with a delay, an easing style and looping. Every
// crossword animation (cell reveals, shakes, the wheel's scramble, the
// selected-letters strip) is one of these.
//
// An object has at most one live animation per property: the factory
// functions (PositionX(view, to, duration), ...) reuse the node's animation
// of that type, resetting it, unless it is being removed. They set
// destroyOnFinish; the forms with only an end value start from the current
// value when played. Callers adjust the returned animation, then Play().
//
// The node owns the component; keep a ComponentHandle across frames. The
// returned reference is valid until the animation is removed (at the end of
// the frame in which a destroyOnFinish animation ends). Main thread only.

#include "engine/core/Component.h"
#include "engine/ui/Color.h"

#include <functional>
#include <string>

namespace verbora::Tessarel {

class UIAnimation : public engine::Component {
 public:
  enum class Type {
    PositionX = 0,
    PositionY,
    ScaleX,
    ScaleY,
    RotationZ,
    Width,
    Height,
    Color,
    Alpha
  };
  enum class LoopType { None = 0, Repeat, Reverse };
  enum class Style { Linear = 0, EaseIn, EaseOut, Custom };

  // Name of a type ("PositionX", ...), for log lines.
  static const char* typeName(Type type);

  // ---- Factories (see the type comment) -------------------------------------
  static UIAnimation& create(engine::Node& view, Type type, double duration);
  static UIAnimation& create(engine::Node& view, Type type, double from, double to,
                             double duration);
  static UIAnimation& PositionX(engine::Node& v, double to, double d) {
    return create(v, Type::PositionX, d).to(to);
  }
  static UIAnimation& PositionX(engine::Node& v, double from, double to, double d) {
    return create(v, Type::PositionX, from, to, d);
  }
  static UIAnimation& PositionY(engine::Node& v, double to, double d) {
    return create(v, Type::PositionY, d).to(to);
  }
  static UIAnimation& PositionY(engine::Node& v, double from, double to, double d) {
    return create(v, Type::PositionY, from, to, d);
  }
  static UIAnimation& ScaleX(engine::Node& v, double to, double d) {
    return create(v, Type::ScaleX, d).to(to);
  }
  static UIAnimation& ScaleX(engine::Node& v, double from, double to, double d) {
    return create(v, Type::ScaleX, from, to, d);
  }
  static UIAnimation& ScaleY(engine::Node& v, double to, double d) {
    return create(v, Type::ScaleY, d).to(to);
  }
  static UIAnimation& ScaleY(engine::Node& v, double from, double to, double d) {
    return create(v, Type::ScaleY, from, to, d);
  }
  static UIAnimation& RotationZ(engine::Node& v, double to, double d) {
    return create(v, Type::RotationZ, d).to(to);
  }
  static UIAnimation& Width(engine::Node& v, double to, double d) {
    return create(v, Type::Width, d).to(to);
  }
  static UIAnimation& Height(engine::Node& v, double to, double d) {
    return create(v, Type::Height, d).to(to);
  }
  static UIAnimation& Alpha(engine::Node& v, double to, double d) {
    return create(v, Type::Alpha, d).to(to);
  }
  static UIAnimation& Alpha(engine::Node& v, double from, double to, double d) {
    return create(v, Type::Alpha, from, to, d);
  }
  static UIAnimation& Color(engine::Node& v, const ui::Color& to, double d);
  static UIAnimation& Color(engine::Node& v, const ui::Color& from, const ui::Color& to, double d);
  // The node's live animation of `type`, or nullptr.
  static UIAnimation* find(const engine::Node& view, Type type);
  // Stops every live animation on the node.
  static void stopAll(const engine::Node& view);

  // Starts the animation (see the rules in the module's documentation):
  // refuses with an error log line when the node lacks what the type needs.
  void Play();
  // Clears isPlaying (and drops a pending delayed start).
  void Stop();
  // The eased progress for linear progress t in the current style.
  double ease(double t) const;

  std::string id;
  Type type = Type::PositionX;
  LoopType loopType = LoopType::None;
  Style style = Style::Linear;
  double duration = 0.0;
  double startDelay = 0.0;
  bool startOnFirstFrame = false;
  bool useCurrentFrom = false;
  bool playOnStart = false;
  std::function<double(double)> animationCurve;
  double fromValue = 0.0;
  double toValue = 0.0;
  ui::Color fromColor = ui::Color::white();
  ui::Color toColor = ui::Color::white();
  bool isPlaying = false;
  double elapsedTime = 0.0;
  bool destroyOnFinish = false;
  std::function<void(engine::Node&)> OnAnimationFinished;

 protected:
  void start() override;
  void update() override;

 private:
  UIAnimation& to(double value) {
    toValue = value;
    useCurrentFrom = true;
    return *this;
  }
  void resetSettings();
  bool canPlay() const;
  void readCurrent();
  void apply(double eased);
  void finish();

  // Start and end as played (a Reverse loop swaps them).
  double m_from = 0.0;
  double m_to = 0.0;
  ui::Color m_fromColor;
  ui::Color m_toColor;
  bool m_readCurrent = true;
};

}  // namespace verbora::Tessarel
