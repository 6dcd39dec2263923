/*
 * Plays one named state at a time on a clock scaled by the speed multiplier. play makes a state
 * current and zeroes its time; update advances that time, feeds the sampler and, when a
 * non-looping state ends, raises the event before following next. Bool transitions take another
 * path: setBool stores the value, checks them at once and ends in play too.
 */
#include "engine/ui/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

#include <algorithm>

namespace verbora::ui {

void Animator::addState(std::string name, AnimatorState state) {
  for (auto& s : m_states) {
    if (s.name == name) {
      s.state = std::move(state);
      return;
    }
  }
  m_states.push_back({std::move(name), std::move(state)});
}

const AnimatorState* Animator::find(std::string_view name) const {
  for (const auto& s : m_states) {
    if (s.name == name) return &s.state;
  }
  return nullptr;
}

bool Animator::hasState(std::string_view name) const { return find(name) != nullptr; }

void Animator::addTransition(std::string from, std::string to, std::string parameter, bool value) {
  m_transitions.push_back({std::move(from), std::move(to), std::move(parameter), value});
}

bool Animator::play(std::string_view name) {
  const AnimatorState* state = find(name);
  if (!state) return false;
  // The new state is in place before enter runs. If enter calls play for another state, m_current
  // no longer equals name and the first sample below is skipped.
  m_current = std::string(name);
  m_time = 0;
  m_ended = false;
  // Copies: an enter or sample function may add states and move the list.
  if (auto enter = state->enter) enter(node());
  if (const AnimatorState* again = find(m_current); again && again->sample && m_current == name) {
    auto sample = again->sample;
    sample(node(), 0.0);
  }
  return true;
}

double Animator::progress() const {
  const AnimatorState* state = find(m_current);
  if (!state) return 0;
  if (state->duration <= 0) return 1;
  double t = m_time / state->duration;
  // A loop keeps the fraction: time 5 in a state of duration 2 gives 2.5, reported as 0.5.
  return state->loop ? t - static_cast<long long>(t) : std::min(1.0, t);
}

void Animator::setBool(std::string_view parameter, bool value) {
  for (auto& p : m_bools) {
    if (p.first == parameter) {
      p.second = value;
      checkTransitions();
      return;
    }
  }
  m_bools.emplace_back(std::string(parameter), value);
  checkTransitions();
}

bool Animator::getBool(std::string_view parameter) const {
  for (const auto& p : m_bools) {
    if (p.first == parameter) return p.second;
  }
  return false;
}

void Animator::checkTransitions() {
  // Tried in the order added; the first match wins. An unset parameter reads as false, so a
  // transition waiting for false can fire without it ever being set.
  for (const auto& t : m_transitions) {
    if (!t.from.empty() && t.from != m_current) continue;
    if (t.to == m_current) continue;
    if (getBool(t.parameter) != t.value) continue;
    std::string to = t.to;
    play(to);
    return;
  }
}

void Animator::update() {
  if (m_current.empty() || m_ended) return;
  const AnimatorState* state = find(m_current);
  if (!state) return;
  m_time += engine().clock().deltaTime() * m_speed;
  double duration = state->duration;
  bool finished = !state->loop && m_time >= duration;
  if (state->sample) {
    double p = duration <= 0 ? 1.0
               : state->loop ? (m_time / duration) - static_cast<long long>(m_time / duration)
                             : std::min(1.0, m_time / duration);
    if (finished) p = 1.0;
    auto sample = state->sample;
    sample(node(), p);
  }
  if (!finished) return;
  // Set before the event, so that a handler that restarts this same state clears the flag and next
  // is not played over it.
  m_ended = true;
  std::string ended = m_current;
  std::string next = state->next;
  m_onStateEnd.raise(ended);
  if (!next.empty() && m_current == ended && m_ended) play(next);
}

}  // namespace verbora::ui
