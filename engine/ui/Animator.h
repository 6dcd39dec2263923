#pragma once
// Animator: named animation states played on the node, with bool parameters
// that trigger transitions.
//
// A state has a duration and either a sampler, called every frame with the
// node and the state's progress 0..1, or an enter function (which may start
// tweens), or both. When a non-looping state ends, onStateEnd is raised and
// the animator moves to the state's `next` state, if named. A transition
// (from a state, or from any state with from = "") fires in update when its
// bool parameter holds the wanted value and the animator is not already in
// the target state. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace verbora::ui {

struct AnimatorState {
  double duration = 0.0;
  // Called each frame with progress 0..1 (clamped; 1 on the last call).
  std::function<void(engine::Node&, double progress)> sample;
  // Called when the state is entered.
  std::function<void(engine::Node&)> enter;
  bool loop = false;
  std::string next;  // state entered when this one ends (none if empty)
};

class Animator : public engine::Component {
 public:
  Animator() = default;

  // Adds or replaces a state.
  void addState(std::string name, AnimatorState state);
  bool hasState(std::string_view name) const;
  // Adds a transition to `to` when `parameter` equals `value`; `from` empty
  // means from any state.
  void addTransition(std::string from, std::string to, std::string parameter, bool value);
  // Enters a state now (restarting it if current); false if unknown.
  bool play(std::string_view name);
  // The current state's name, empty when none.
  const std::string& currentState() const { return m_current; }
  // Progress 0..1 in the current state.
  double progress() const;
  bool isPlaying() const { return !m_current.empty() && !m_ended; }

  void setBool(std::string_view parameter, bool value);
  // False for an unset parameter.
  bool getBool(std::string_view parameter) const;

  // Playback speed multiplier.
  double speed() const { return m_speed; }
  void setSpeed(double speed) { m_speed = speed; }

  // Raised with the state's name when a non-looping state ends.
  engine::Event<const std::string&>& onStateEnd() { return m_onStateEnd; }

 protected:
  void update() override;

 private:
  struct NamedState {
    std::string name;
    AnimatorState state;
  };
  struct Transition {
    std::string from, to, parameter;
    bool value;
  };
  const AnimatorState* find(std::string_view name) const;
  void checkTransitions();

  std::vector<NamedState> m_states;
  std::vector<Transition> m_transitions;
  std::vector<std::pair<std::string, bool>> m_bools;
  std::string m_current;
  double m_time = 0.0;
  double m_speed = 1.0;
  bool m_ended = false;
  engine::Event<const std::string&> m_onStateEnd;
};

}  // namespace verbora::ui
