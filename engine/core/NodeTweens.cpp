/*
 * Animates node properties by handing track objects to the engine's tween runner, filed under the
 * node's id so that they can be killed or counted together. Plain properties share one track built
 * from a getter and a setter, while shakes and punches have tracks that compute an offset from a
 * stored start. The tracks hold a weak NodeHandle and look the node up again on each call, so
 * steps after the node has gone do nothing. Start values are captured in begin(), which must run
 * before apply().
 */
#include "engine/core/NodeTweens.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

#include <memory>

namespace verbora::engine::tween {

namespace {

// A tween of one node property: reads the start in begin(), writes
// lerp(start, end, eased) in apply(); stops when the node is gone.
template <class Value, class Get, class Set>
class NodeTrack : public TweenTrack {
 public:
  NodeTrack(Node& node, Value end, Get get, Set set)
      : m_node(node.handle()), m_end(end), m_get(get), m_set(set) {}
  void begin() override {
    if (Node* n = m_node.get()) m_start = m_get(*n);
  }
  void apply(double eased, double) override {
    if (Node* n = m_node.get()) m_set(*n, lerp(m_start, m_end, eased));
  }
  bool isTargetAlive() const override { return static_cast<bool>(m_node); }

 private:
  NodeHandle m_node;
  Value m_start{};
  Value m_end;
  Get m_get;
  Set m_set;
};

// Value is deduced from `end`, so the getter's result must convert to it and the setter must
// accept it: move() runs on Vec2 and rotate() on double through the same track.
template <class Value, class Get, class Set>
Tween startNode(Node& node, Value end, double duration, Get get, Set set) {
  return node.engine().tweens().start(
      node.id(), duration, std::make_unique<NodeTrack<Value, Get, Set>>(node, end, get, set));
}

// Adds the path's offset to the stored start, not to the current value, so offsets do not pile up
// from step to step. Other changes to the same position or rotation are overwritten at the next
// step.
class ShakeTrack : public TweenTrack {
 public:
  ShakeTrack(Node& node, ShakePath path, bool rotation)
      : m_node(node.handle()), m_path(std::move(path)), m_rotation(rotation) {}
  void begin() override {
    if (Node* n = m_node.get()) {
      m_startPosition = n->localPosition();
      m_startRotation = n->rotation();
    }
  }
  void apply(double, double linear) override {
    Node* n = m_node.get();
    if (!n) return;
    double x = 0, y = 0;
    m_path.offsetAt(linear, x, y);
    // Rotation takes only the path's x, in degrees: a start of 30 with x = -4 gives 26.
    if (m_rotation)
      n->setRotation(m_startRotation + x);
    else
      n->setLocalPosition(m_startPosition + Vec2{x, y});
  }
  bool isTargetAlive() const override { return static_cast<bool>(m_node); }

 private:
  NodeHandle m_node;
  ShakePath m_path;
  bool m_rotation;
  Vec2 m_startPosition;
  double m_startRotation = 0;
};

class PunchTrack : public TweenTrack {
 public:
  // Raising vibrato to at least 1 keeps 1.5 half-waves in the sine, enough for one swing out and
  // one back.
  PunchTrack(Node& node, Vec2 punch, int vibrato, double elasticity)
      : m_node(node.handle()),
        m_punch(punch),
        m_vibrato(vibrato < 1 ? 1 : vibrato),
        m_elasticity(elasticity) {}
  void begin() override {
    if (Node* n = m_node.get()) m_start = n->localScale();
  }
  void apply(double, double linear) override {
    Node* n = m_node.get();
    if (!n) return;
    // A damped oscillation: out to the punch, back past the start by
    // `elasticity` of it, decaying to rest at the end.
    constexpr double kPi = 3.14159265358979323846;
    double decay = 1.0 - linear;
    // The sine covers vibrato + 0.5 half-waves. With vibrato 10 it first peaks at linear = 1/21,
    // where decay is about 0.95, so a punch of 0.2 adds about 0.19. The first back swing, at 3/21
    // with elasticity 0.5, takes off about 0.2 * 0.5 * 0.857 = 0.086.
    double phase = std::sin(linear * kPi * (m_vibrato + 0.5));
    double amount = phase >= 0 ? phase : phase * m_elasticity;
    n->setLocalScale(m_start + m_punch * (amount * decay));
    // Decay is already 0 at exactly 1; past 1 it would turn negative, and this write still lands
    // on the start scale.
    if (linear >= 1.0) n->setLocalScale(m_start);
  }
  bool isTargetAlive() const override { return static_cast<bool>(m_node); }

 private:
  NodeHandle m_node;
  Vec2 m_punch;
  int m_vibrato;
  double m_elasticity;
  Vec2 m_start;
};

}  // namespace

Tween move(Node& node, Vec2 worldTarget, double duration) {
  return startNode(
      node, worldTarget, duration, [](Node& n) { return n.worldPosition(); },
      [](Node& n, Vec2 v) { n.setWorldPosition(v); });
}

Tween moveLocal(Node& node, Vec2 target, double duration) {
  return startNode(
      node, target, duration, [](Node& n) { return n.localPosition(); },
      [](Node& n, Vec2 v) { n.setLocalPosition(v); });
}

Tween moveLocalX(Node& node, double x, double duration) {
  return startNode(
      node, x, duration, [](Node& n) { return n.localPosition().x; },
      [](Node& n, double v) {
        // Reads y afresh at each step, so a moveLocalY tween can run at the same time without
        // either undoing the other.
        n.setLocalPosition({v, n.localPosition().y});
      });
}

Tween moveLocalY(Node& node, double y, double duration) {
  return startNode(
      node, y, duration, [](Node& n) { return n.localPosition().y; },
      [](Node& n, double v) {
        n.setLocalPosition({n.localPosition().x, v});
      });
}

Tween moveAnchored(Node& node, Vec2 target, double duration) {
  return startNode(
      node, target, duration, [](Node& n) { return n.anchoredPosition(); },
      [](Node& n, Vec2 v) { n.setAnchoredPosition(v); });
}

Tween scale(Node& node, Vec2 target, double duration) {
  return startNode(
      node, target, duration, [](Node& n) { return n.localScale(); },
      [](Node& n, Vec2 v) { n.setLocalScale(v); });
}

Tween scale(Node& node, double uniformTarget, double duration) {
  return scale(node, Vec2{uniformTarget, uniformTarget}, duration);
}

Tween rotate(Node& node, double degrees, double duration) {
  return startNode(
      node, degrees, duration, [](Node& n) { return n.rotation(); },
      [](Node& n, double v) { n.setRotation(v); });
}

Tween fade(Node& node, double alpha, double duration) {
  return startNode(
      node, alpha, duration, [](Node& n) { return n.alpha(); },
      [](Node& n, double v) { n.setAlpha(v); });
}

// The target equals the final size only when the anchors coincide. Stretched across a parent 400
// wide, a target x of -20 gives a width of 380.
Tween size(Node& node, Vec2 target, double duration) {
  return startNode(
      node, target, duration, [](Node& n) { return n.sizeDelta(); },
      [](Node& n, Vec2 v) { n.setSizeDelta(v); });
}

Tween shakePosition(Node& node, double duration, const ShakeSettings& settings) {
  TweenRunner& runner = node.engine().tweens();
  auto track =
      std::make_unique<ShakeTrack>(node, ShakePath(settings, duration, runner.random()), false);
  // ShakeTrack ignores the eased value and samples its path by linear progress.
  return runner.start(node.id(), duration, std::move(track)).setEase(Ease::Linear);
}

Tween shakeRotation(Node& node, double duration, const ShakeSettings& settings) {
  TweenRunner& runner = node.engine().tweens();
  auto track =
      std::make_unique<ShakeTrack>(node, ShakePath(settings, duration, runner.random()), true);
  return runner.start(node.id(), duration, std::move(track)).setEase(Ease::Linear);
}

Tween punchScale(Node& node, Vec2 punch, double duration, int vibrato, double elasticity) {
  return node.engine().tweens().start(
      node.id(), duration, std::make_unique<PunchTrack>(node, punch, vibrato, elasticity));
}

Tween value(Node& owner, double from, double to, double duration,
            std::function<void(double)> setter) {
  NodeHandle handle = owner.handle();
  // The setter is skipped once the owner is gone, and the runner drops the
  // tween with the owner's other tweens.
  auto guarded = [handle, setter = std::move(setter)](double v) {
    // An empty std::function tests false, so it is skipped instead of throwing
    // std::bad_function_call.
    if (handle && setter) setter(v);
  };
  return owner.engine().tweens().startValue(owner.id(), from, to, duration, std::move(guarded));
}

Tween value(Engine& engine, double from, double to, double duration,
            std::function<void(double)> setter) {
  // Owner id 0 takes the place of a node id, and the setter is passed on without a handle check.
  return engine.tweens().startValue(0, from, to, duration, std::move(setter));
}

void kill(Node& node, bool complete) { node.engine().tweens().killOwner(node.id(), complete); }

std::size_t count(Node& node) { return node.engine().tweens().countOwner(node.id()); }

}  // namespace verbora::engine::tween
