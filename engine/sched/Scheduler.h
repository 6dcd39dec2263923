#pragma once
// Delayed calls by name and running coroutine tasks, keyed by an owner.
//
// The Scheduler is owned by the Engine (one per game) and driven by its frame
// loop; game code reaches it through Component::invoke / startTask, which
// pass the component's id as the owner. The scheduler knows nothing of nodes:
// the engine cancels an owner's calls and tasks when the owner goes away.
//
// Cancelling marks an entry; the entry is freed on the scheduler's next pass,
// so cancelling from inside a callback or a task (including the running one)
// is safe. A call or task started during a pass never runs in that pass
// before its time: a zero-delay invoke made in an update runs in the next
// frame's pass, as does a task that is already suspended.
//
// Main thread only.

#include "engine/sched/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace verbora::engine {

using OwnerId = std::uint64_t;

// Identifies one delayed call or one task; value 0 is "none". Ids are never
// reused during the scheduler's life, so a stale handle simply finds nothing.
struct ScheduleHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(ScheduleHandle, ScheduleHandle) = default;
};
using InvokeHandle = ScheduleHandle;
using TaskHandle = ScheduleHandle;

// Which clock a delayed call counts on.
enum class TimeBase { Scaled, Realtime };

class Scheduler {
 public:
  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  // Calls `fn` after `delay` seconds; with `repeatEvery` > 0 it then repeats
  // at that interval until cancelled. Several calls may share a name.
  InvokeHandle invoke(OwnerId owner, std::string name, double delay, std::function<void()> fn,
                      double repeatEvery = 0.0, TimeBase base = TimeBase::Scaled);
  // Cancels the owner's pending calls with this name.
  void cancelInvoke(OwnerId owner, std::string_view name);
  // Cancels every pending call of the owner.
  void cancelInvokes(OwnerId owner);
  // Cancels one call by handle; does nothing if it already ran or was cancelled.
  void cancel(InvokeHandle handle);
  // True while the owner has a pending call with this name.
  bool isInvoking(OwnerId owner, std::string_view name) const;
  // True while the owner has any pending call.
  bool isInvoking(OwnerId owner) const;

  // Takes the task, runs it at once up to its first suspension and keeps it
  // until it ends or is stopped. Returns an empty handle if the task finished
  // in that first run (or was empty).
  TaskHandle startTask(OwnerId owner, Task task);
  // Stops (destroys without resuming) one task; safe from inside that task,
  // in which case the frame is destroyed once the task next suspends.
  void stopTask(TaskHandle handle);
  // Stops every task of the owner.
  void stopTasks(OwnerId owner);
  // True while the task is alive (not finished and not stopped).
  bool isRunning(TaskHandle handle) const;
  // Number of live tasks of the owner.
  std::size_t taskCount(OwnerId owner) const;

  // Cancels and stops everything of the owner: its calls and its tasks.
  void forgetOwner(OwnerId owner);
  // Stops everything.
  void clear();

  // Starts a frame: advances both clocks. Calls and waits begun after this
  // count from the new time, as game code reading the frame clock expects.
  void beginFrame(double scaledDelta, double unscaledDelta);
  // The update-phase pass: runs due calls in due-time order, then resumes due
  // tasks (time waits, next-frame waits, predicates).
  void runDue();
  // beginFrame followed by runDue.
  void advance(double scaledDelta, double unscaledDelta) {
    beginFrame(scaledDelta, unscaledDelta);
    runDue();
  }
  // The end-of-frame pass: resumes tasks that awaited endOfFrame().
  void runEndOfFrame();

  // Scaled and real time as this scheduler counts them (sum of advances).
  double scaledTime() const { return m_scaledTime; }
  double realtime() const { return m_realtime; }

 private:
  struct Call {
    std::uint64_t id;
    OwnerId owner;
    std::string name;
    double dueAt;
    double repeatEvery;
    TimeBase base;
    std::function<void()> fn;
    bool cancelled = false;
  };
  struct Running {
    std::uint64_t id;
    OwnerId owner;
    Task task;
    double resumeAt = 0.0;        // for time waits, on the wait's clock
    std::uint64_t readyPass = 0;  // first pass at which it may resume
    bool stopped = false;
    bool resuming = false;
  };

  // Resumes until the task waits on something real, or ends.
  void resumeTask(Running& running);
  bool isDue(const Running& running) const;
  void compact();

  // unique_ptr entries stay put while callbacks and tasks add more.
  std::vector<std::unique_ptr<Call>> m_calls;
  std::vector<std::unique_ptr<Running>> m_tasks;
  std::vector<Call*> m_dueScratch;
  std::uint64_t m_nextId = 1;
  std::uint64_t m_pass = 0;
  double m_scaledTime = 0.0;
  double m_realtime = 0.0;
  int m_depth = 0;
  bool m_inEndOfFrame = false;
};

}  // namespace verbora::engine
