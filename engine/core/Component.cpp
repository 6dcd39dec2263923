/*
 * Moves a component between live and not live, and passes delayed calls and tasks to the engine's
 * Scheduler under m_id. m_live decides everything: runEnable and runDisable return early when it
 * already has the wanted value, and otherwise update the engine's frame lists, its layout flag
 * and, on enabling, the start queue before calling the hook.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace verbora::engine {

Component::Component() = default;

Component::~Component() {
  if (m_anchor) m_anchor->component = nullptr;
}

Engine& Component::engine() const { return m_node->engine(); }

void Component::setEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // With an inactive node only the wish is recorded. The m_destroyed test keeps onDestroy from
  // bringing the component back to life.
  if (!m_node || !m_node->activeInHierarchy() || m_destroyed) return;
  if (enabled)
    runEnable();
  else
    runDisable();
}

bool Component::isActiveAndEnabled() const { return m_live; }

void Component::destroy() {
  if (m_destroyRequested || !m_node) return;
  m_destroyRequested = true;
  engine().requestDestroy(*this);
}

void Component::runEnable() {
  if (m_live || m_destroyed) return;
  // Set before onEnable runs, because startTask drops tasks while this is false.
  m_live = true;
  Engine& e = engine();
  e.registerFrameCalls(*this);
  if (!m_started) e.queueStart(*this);
  e.markLayoutDirty();
  onEnable();
}

void Component::runDisable() {
  if (!m_live) return;
  // Cleared ahead of onDisable, so a task started from that hook is dropped rather than left
  // running.
  m_live = false;
  Engine& e = engine();
  e.unregisterFrameCalls(*this);
  e.scheduler().stopTasks(m_id);
  e.markLayoutDirty();
  onDisable();
}

void Component::setFrameCalls(FrameCalls calls) {
  if (calls == m_frameCalls) return;
  if (m_live) {
    // The engine files the component by m_frameCalls, so it leaves the lists under the old value
    // and rejoins under the new one, at the end of the update order.
    engine().unregisterFrameCalls(*this);
    m_frameCalls = calls;
    engine().registerFrameCalls(*this);
  } else {
    m_frameCalls = calls;
  }
}

void Component::markLayoutDirty() {
  if (m_node) engine().markLayoutDirty();
}

// ---- Scheduling ---------------------------------------------------------------

void Component::invoke(std::string name, double seconds, std::function<void()> fn) {
  engine().scheduler().invoke(m_id, std::move(name), seconds, std::move(fn));
}

void Component::invokeRepeating(std::string name, double delay, double rate,
                                std::function<void()> fn) {
  // A non-positive rate would fire every frame forever; treat it as one call.
  engine().scheduler().invoke(m_id, std::move(name), delay, std::move(fn), rate > 0 ? rate : 0.0);
}

void Component::cancelInvoke(std::string_view name) {
  engine().scheduler().cancelInvoke(m_id, name);
}

void Component::cancelInvoke() { engine().scheduler().cancelInvokes(m_id); }

bool Component::isInvoking(std::string_view name) const {
  return engine().scheduler().isInvoking(m_id, name);
}

bool Component::isInvoking() const { return engine().scheduler().isInvoking(m_id); }

TaskHandle Component::startTask(Task task) {
  if (!m_live) return {};
  return engine().scheduler().startTask(m_id, std::move(task));
}

void Component::stopTask(TaskHandle handle) { engine().scheduler().stopTask(handle); }

void Component::stopAllTasks() { engine().scheduler().stopTasks(m_id); }

bool Component::isRaycastTarget() const {
  // kTextInput is left out: handling text alone does not make a component stop pointer hits.
  return (m_flags & (kPointerDown | kPointerUp | kPointerEnter | kPointerExit | kPointerClick |
                     kDrag | kScroll)) != 0;
}

}  // namespace verbora::engine
