#pragma once
// A timed sequence written as a C++20 coroutine.
//
// A `Task` is the return type of a coroutine such as
//
//   Task Panel::showSequence() {
//     co_await wait(0.5);          // scaled game time
//     co_await nextFrame();
//     co_await waitUntil([this] { return m_ready; });
//     co_await request;            // anything with `bool isDone() const`
//     co_await subSequence();      // another Task, run to its end
//   }
//
// A Task does nothing until it is handed to a Scheduler (usually through
// Component::startTask), which runs it at once up to its first suspension and
// then resumes it from the frame loop. The Task object owns the coroutine
// frame: destroying it (or stopping it through the scheduler) destroys the
// frame without resuming it, so locals are destructed and the rest of the
// sequence never runs. Write sequences as member coroutines of the component
// that starts them rather than as capturing lambdas: a lambda's captures die
// with the lambda object, while `this` of a member coroutine stays valid
// because the component's tasks are stopped before it goes away.
//
// Main thread only. An exception escaping a task ends that task; it is
// reported on stderr and never reaches the frame loop.

#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace verbora::engine {

// What a suspended task is waiting for; the scheduler reads it after each
// resumption.
struct TaskWait {
  enum class Kind { None, ScaledTime, Realtime, NextFrame, EndOfFrame, Predicate };
  Kind kind = Kind::None;
  double seconds = 0.0;             // ScaledTime / Realtime: how long, from the moment of awaiting
  std::function<bool()> predicate;  // Predicate: resume on the first frame it returns true
};

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle handle) : m_handle(handle) {}
  Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  // True when this Task holds a coroutine (started or not).
  bool isValid() const { return static_cast<bool>(m_handle); }
  // True when the coroutine ran to its end (or threw).
  bool isDone() const { return !m_handle || m_handle.done(); }

  // For the scheduler: the innermost task that is currently suspended (the
  // deepest `co_await otherTask`); valid until the next resume of this task.
  Handle innermost() const;
  // For the scheduler: resumes the innermost coroutine once and returns when
  // it suspends again or finishes; finished children are popped and their
  // parent resumed in the same call.
  void resume();
  // The wait requested at the last suspension of the innermost coroutine.
  const TaskWait& currentWait() const;

  struct promise_type {
    TaskWait wait;
    Task* childTask = nullptr;       // the Task being awaited, owned by the awaiting frame
    std::coroutine_handle<> parent;  // set when this task is awaited by another

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    template <class T>
    decltype(auto) await_transform(T&& awaitable);
  };

 private:
  Handle m_handle;
};

// ---- Awaitables --------------------------------------------------------

// Suspends for `seconds` of scaled game time (the clock's time scale applies).
struct WaitSeconds {
  double seconds;
};
// Suspends for `seconds` of real (unscaled) time.
struct WaitRealtime {
  double seconds;
};
// Suspends until the update phase of the next frame.
struct NextFrame {};
// Suspends until the end-of-frame phase of the current frame (after layout).
struct EndOfFrame {};
// Suspends until `predicate` returns true; checked once per frame in the
// update phase, never in the frame the wait begins.
struct WaitUntil {
  std::function<bool()> predicate;
};

inline WaitSeconds wait(double seconds) { return {seconds}; }
inline WaitRealtime waitRealtime(double seconds) { return {seconds}; }
inline NextFrame nextFrame() { return {}; }
inline EndOfFrame endOfFrame() { return {}; }
inline WaitUntil waitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }

// Waits until `object.isDone()`; the object must outlive the wait (a local of
// the coroutine, or a member of the component running the task).
template <class T>
WaitUntil waitFor(const T& object) {
  return {[&object] { return object.isDone(); }};
}
// Waits until `object->isDone()`, keeping the object alive meanwhile.
template <class T>
WaitUntil waitFor(std::shared_ptr<T> object) {
  return {[object = std::move(object)] { return object->isDone(); }};
}

namespace detail {

// Awaiter that records the wait in the promise and always suspends.
struct WaitAwaiter {
  TaskWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle handle) noexcept { handle.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

// Awaiter for a child Task: the scheduler drives the child until it ends.
struct ChildAwaiter {
  Task* child;
  bool await_ready() const noexcept { return child->isDone(); }
  void await_suspend(Task::Handle handle) noexcept;
  void await_resume() const noexcept {}
};

template <class T>
concept HasIsDone = requires(const T& t) {
  { t.isDone() } -> std::convertible_to<bool>;
};

// Holds a temporary Task in the awaiting frame for as long as it runs.
struct OwnedChildAwaiter {
  Task child;
  bool await_ready() const noexcept { return child.isDone(); }
  void await_suspend(Task::Handle handle) noexcept { ChildAwaiter{&child}.await_suspend(handle); }
  void await_resume() const noexcept {}
};

}  // namespace detail

template <class T>
decltype(auto) Task::promise_type::await_transform(T&& awaitable) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, WaitSeconds>) {
    return detail::WaitAwaiter{{TaskWait::Kind::ScaledTime, awaitable.seconds, {}}};
  } else if constexpr (std::is_same_v<U, WaitRealtime>) {
    return detail::WaitAwaiter{{TaskWait::Kind::Realtime, awaitable.seconds, {}}};
  } else if constexpr (std::is_same_v<U, NextFrame>) {
    return detail::WaitAwaiter{{TaskWait::Kind::NextFrame, 0.0, {}}};
  } else if constexpr (std::is_same_v<U, EndOfFrame>) {
    return detail::WaitAwaiter{{TaskWait::Kind::EndOfFrame, 0.0, {}}};
  } else if constexpr (std::is_same_v<U, WaitUntil>) {
    return detail::WaitAwaiter{{TaskWait::Kind::Predicate, 0.0, std::move(awaitable.predicate)}};
  } else if constexpr (std::is_same_v<U, Task>) {
    if constexpr (std::is_lvalue_reference_v<T>) {
      return detail::ChildAwaiter{&awaitable};
    } else {
      return detail::OwnedChildAwaiter{std::move(awaitable)};
    }
  } else if constexpr (detail::HasIsDone<U>) {
    // The object is referenced, not copied: it must outlive the wait, which a
    // local or a member of the running component does.
    const U& object = awaitable;
    return detail::WaitAwaiter{
        {TaskWait::Kind::Predicate, 0.0, [&object] { return object.isDone(); }}};
  } else {
    static_assert(detail::HasIsDone<U>,
                  "co_await in a Task takes wait(), nextFrame(), endOfFrame(), "
                  "waitUntil(), a Task, or an object with bool isDone() const");
  }
}

}  // namespace verbora::engine
