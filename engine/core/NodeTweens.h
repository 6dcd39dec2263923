#pragma once
// Property tweens on nodes: move, local move, one-axis move, scale, rotate,
// fade (node alpha), size, shakes, punches and value tweens.
//
// Every function starts a tween in the node's engine, owned by the node: it
// stops silently (no onComplete) if the node is destroyed, and
// tween::kill(node) kills all of them. Start values are read when a tween
// starts (after its delay). Defaults: ease OutQuad, scaled time. Tweens on
// widgets' colours are in engine/ui/WidgetTweens.h. Main thread only.

#include "engine/core/Geometry.h"
#include "engine/tween/Shake.h"
#include "engine/tween/Tween.h"

#include <functional>

namespace verbora::engine {
class Engine;
class Node;
}  // namespace verbora::engine

namespace verbora::engine::tween {

// Moves the pivot to a world position.
Tween move(Node& node, Vec2 worldTarget, double duration);
// Moves localPosition to `target`.
Tween moveLocal(Node& node, Vec2 target, double duration);
// Moves only localPosition.x / .y.
Tween moveLocalX(Node& node, double x, double duration);
Tween moveLocalY(Node& node, double y, double duration);
// Moves anchoredPosition to `target`.
Tween moveAnchored(Node& node, Vec2 target, double duration);
// Scales localScale to `target`.
Tween scale(Node& node, Vec2 target, double duration);
Tween scale(Node& node, double uniformTarget, double duration);
// Rotates to `degrees` (counter-clockwise), the short way is not taken: the
// value is interpolated as a number, so 0 -> 720 spins twice.
Tween rotate(Node& node, double degrees, double duration);
// Fades the node's group alpha to `alpha`.
Tween fade(Node& node, double alpha, double duration);
// Animates sizeDelta to `target`.
Tween size(Node& node, Vec2 target, double duration);
// Shakes the local position around where it is at the start, returning there
// at the end.
Tween shakePosition(Node& node, double duration, const ShakeSettings& settings = {});
// Shakes the rotation around its start value (strength in degrees).
Tween shakeRotation(Node& node, double duration, const ShakeSettings& settings = {});
// Pushes the scale by `punch` and springs back to the start scale,
// oscillating `vibrato` times with `elasticity` (0..1) of overshoot.
Tween punchScale(Node& node, Vec2 punch, double duration, int vibrato = 10,
                 double elasticity = 1.0);
// Tweens a number from `from` to `to`, calling `setter` each step; owned by
// the node (stops when it is destroyed).
Tween value(Node& owner, double from, double to, double duration,
            std::function<void(double)> setter);
// A value tween owned by no node; the caller keeps what `setter` touches alive.
Tween value(Engine& engine, double from, double to, double duration,
            std::function<void(double)> setter);
// Kills every tween of the node; with `complete` they first jump to their
// ends and run their callbacks.
void kill(Node& node, bool complete = false);
// Number of live tweens on the node.
std::size_t count(Node& node);

}  // namespace verbora::engine::tween
