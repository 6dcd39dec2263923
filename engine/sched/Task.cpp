/*
 * Runs a chain of nested coroutines from its root Task. A frame awaiting another Task records that
 * child in its promise, and innermost() and resume() follow those links down from the root.
 * Awaiters store the wait before suspending, and currentWait() reads it afterwards.
 */
#include "engine/sched/Task.h"

#include <cstdio>
#include <exception>

namespace verbora::engine {

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (m_handle) m_handle.destroy();
    m_handle = std::exchange(other.m_handle, {});
  }
  return *this;
}

Task::~Task() {
  if (m_handle) m_handle.destroy();
}

Task::Handle Task::innermost() const {
  Handle h = m_handle;
  while (h) {
    Task* child = h.promise().childTask;
    if (!child || child->isDone()) break;
    h = child->m_handle;
  }
  return h;
}

void Task::resume() {
  if (isDone()) return;
  for (;;) {
    // Find the deepest coroutine that can run; a finished child hands control
    // back to the frame that awaited it.
    Handle h = m_handle;
    for (;;) {
      Task* child = h.promise().childTask;
      if (!child) break;
      if (child->isDone()) {
        h.promise().childTask = nullptr;
        break;
      }
      h = child->m_handle;
    }
    h.promise().wait = TaskWait{};
    h.resume();
    // A finished child goes round again, so the next walk pops it and resumes its parent; a newly
    // awaited child first runs on the next call.
    if (h == m_handle || !h.done()) return;
  }
}

// Needs a Task that holds a coroutine, as an empty handle has no promise.
const TaskWait& Task::currentWait() const { return innermost().promise().wait; }

void Task::promise_type::unhandled_exception() noexcept {
  try {
    // Rethrowing recovers the exception's type; the task then counts as done, so an awaiting
    // parent carries on.
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "verbora: a task ended with an exception: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "verbora: a task ended with an unknown exception\n");
  }
}

void detail::ChildAwaiter::await_suspend(Task::Handle handle) noexcept {
  handle.promise().wait = TaskWait{};
  handle.promise().childTask = child;
}

}  // namespace verbora::engine
