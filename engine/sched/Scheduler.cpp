/*
 * Keeps delayed calls and coroutine tasks in two lists and runs them in passes. beginFrame()
 * advances the clocks and the pass number, runDue() fires due calls and then resumes due tasks,
 * and runEndOfFrame() resumes tasks waiting for that phase. After each resume, resumeTask()
 * records when the task may run again, and isDue() reads that back. Cancelled or stopped entries
 * stay in the lists until compact() erases them, which happens only when m_depth shows that no
 * pass or resume is under way.
 */
#include "engine/sched/Scheduler.h"

#include <algorithm>

namespace verbora::engine {

namespace {
// Sums of frame deltas drift by a few ulps; a wait of 0.5 s over five 0.1 s
// frames must still end on the fifth.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

Scheduler::~Scheduler() { clear(); }

InvokeHandle Scheduler::invoke(OwnerId owner, std::string name, double delay,
                               std::function<void()> fn, double repeatEvery, TimeBase base) {
  if (!fn) return {};
  double now = base == TimeBase::Scaled ? m_scaledTime : m_realtime;
  // A negative delay counts as zero. The due time is fixed on the chosen clock: a delay of 2 at
  // scaled time 10 gives 12.
  auto call =
      std::make_unique<Call>(Call{m_nextId++, owner, std::move(name), now + std::max(0.0, delay),
                                  repeatEvery, base, std::move(fn)});
  InvokeHandle handle{call->id};
  m_calls.push_back(std::move(call));
  return handle;
}

void Scheduler::cancelInvoke(OwnerId owner, std::string_view name) {
  for (auto& c : m_calls) {
    if (c->owner == owner && c->name == name) c->cancelled = true;
  }
}

void Scheduler::cancelInvokes(OwnerId owner) {
  for (auto& c : m_calls) {
    if (c->owner == owner) c->cancelled = true;
  }
}

void Scheduler::cancel(InvokeHandle handle) {
  for (auto& c : m_calls) {
    if (c->id == handle.id) c->cancelled = true;
  }
}

bool Scheduler::isInvoking(OwnerId owner, std::string_view name) const {
  return std::any_of(m_calls.begin(), m_calls.end(), [&](const auto& c) {
    return !c->cancelled && c->owner == owner && c->name == name;
  });
}

bool Scheduler::isInvoking(OwnerId owner) const {
  return std::any_of(m_calls.begin(), m_calls.end(),
                     [&](const auto& c) { return !c->cancelled && c->owner == owner; });
}

TaskHandle Scheduler::startTask(OwnerId owner, Task task) {
  if (!task.isValid() || task.isDone()) return {};
  auto running = std::make_unique<Running>();
  running->id = m_nextId++;
  running->owner = owner;
  running->task = std::move(task);
  Running& ref = *running;
  m_tasks.push_back(std::move(running));
  resumeTask(ref);
  // The task ended or was stopped in its first run. Its entry stays, marked as stopped, until the
  // next compact().
  if (ref.stopped) return {};
  return TaskHandle{ref.id};
}

void Scheduler::resumeTask(Running& running) {
  ++m_depth;
  // Tells stopTask(), stopTasks() and clear() not to destroy a coroutine frame that is executing.
  running.resuming = true;
  // A wait of kind None means an awaited child task has not started yet:
  // start it in the same call, as if the parent had called it directly.
  do {
    running.task.resume();
  } while (!running.stopped && !running.task.isDone() &&
           running.task.currentWait().kind == TaskWait::Kind::None);
  running.resuming = false;
  --m_depth;

  // A task stopped during its own run gets its frame destroyed here, now that it has suspended. A
  // finished one is marked stopped too, so the rest of the class tests one flag.
  if (running.stopped || running.task.isDone()) {
    running.stopped = true;
    running.task = Task{};
    return;
  }
  const TaskWait& wait = running.task.currentWait();
  switch (wait.kind) {
    case TaskWait::Kind::ScaledTime:
      running.resumeAt = m_scaledTime + wait.seconds;
      break;
    case TaskWait::Kind::Realtime:
      running.resumeAt = m_realtime + wait.seconds;
      break;
    case TaskWait::Kind::EndOfFrame:
      // Awaited during the update of pass 7, this resumes at the end of pass 7. Awaited inside the
      // end-of-frame pass, it waits for pass 8, so a loop awaiting endOfFrame() runs once per
      // frame.
      running.readyPass = m_inEndOfFrame ? m_pass + 1 : m_pass;
      break;
    default:
      // Next-frame and predicate waits: the earliest resume is the following pass, even if the
      // predicate already holds.
      running.readyPass = m_pass + 1;
      break;
  }
}

void Scheduler::stopTask(TaskHandle handle) {
  for (auto& r : m_tasks) {
    if (r->id != handle.id || r->stopped) continue;
    r->stopped = true;
    // A task stopping itself keeps its frame until it suspends.
    if (!r->resuming) r->task = Task{};
  }
}

void Scheduler::stopTasks(OwnerId owner) {
  for (auto& r : m_tasks) {
    if (r->owner != owner || r->stopped) continue;
    r->stopped = true;
    if (!r->resuming) r->task = Task{};
  }
}

bool Scheduler::isRunning(TaskHandle handle) const {
  return std::any_of(m_tasks.begin(), m_tasks.end(),
                     [&](const auto& r) { return r->id == handle.id && !r->stopped; });
}

std::size_t Scheduler::taskCount(OwnerId owner) const {
  return static_cast<std::size_t>(std::count_if(m_tasks.begin(), m_tasks.end(), [&](const auto& r) {
    return r->owner == owner && !r->stopped;
  }));
}

void Scheduler::forgetOwner(OwnerId owner) {
  cancelInvokes(owner);
  stopTasks(owner);
}

void Scheduler::clear() {
  for (auto& c : m_calls) c->cancelled = true;
  for (auto& r : m_tasks) {
    r->stopped = true;
    if (!r->resuming) r->task = Task{};
  }
  // Inside a pass or a resume the lists are still being walked, so erasing is left to the
  // outermost pass.
  if (m_depth == 0) compact();
}

void Scheduler::beginFrame(double scaledDelta, double unscaledDelta) {
  ++m_pass;
  m_scaledTime += scaledDelta;
  m_realtime += unscaledDelta;
}

bool Scheduler::isDue(const Running& r) const {
  const TaskWait& wait = r.task.currentWait();
  switch (wait.kind) {
    case TaskWait::Kind::ScaledTime:
      return m_scaledTime + kTimeEpsilon >= r.resumeAt;
    case TaskWait::Kind::Realtime:
      return m_realtime + kTimeEpsilon >= r.resumeAt;
    case TaskWait::Kind::NextFrame:
      return m_pass >= r.readyPass;
    case TaskWait::Kind::Predicate:
      // The predicate is not called before its pass has come. A wait without one ends as soon as
      // the pass is reached.
      return m_pass >= r.readyPass && (!wait.predicate || wait.predicate());
    case TaskWait::Kind::EndOfFrame:
      // These tasks are resumed by runEndOfFrame(), not by runDue().
      return false;
    case TaskWait::Kind::None:
      return true;
  }
  return false;
}

void Scheduler::runDue() {
  ++m_depth;
  // Due calls, in due-time order; calls added while running wait for the next pass.
  m_dueScratch.clear();
  // Entries are collected as raw pointers before any call runs. They stay valid although calls may
  // add or cancel entries, because nothing is erased while m_depth is above zero.
  const std::size_t callCount = m_calls.size();
  for (std::size_t i = 0; i < callCount; ++i) {
    Call* c = m_calls[i].get();
    double now = c->base == TimeBase::Scaled ? m_scaledTime : m_realtime;
    if (!c->cancelled && now + kTimeEpsilon >= c->dueAt) m_dueScratch.push_back(c);
  }
  // The stable sort keeps calls with equal due times in the order they were added.
  std::stable_sort(m_dueScratch.begin(), m_dueScratch.end(),
                   [](const Call* a, const Call* b) { return a->dueAt < b->dueAt; });
  for (std::size_t i = 0; i < m_dueScratch.size(); ++i) {
    Call* c = m_dueScratch[i];
    // A call that ran earlier in this pass may have cancelled this one.
    if (c->cancelled) continue;
    if (c->repeatEvery > 0) {
      // Counting from the due time, not from now, avoids drift: due at 1.0 with interval 0.5 and
      // run at 1.1, the next is 1.5. Run at 3.0, 1.5 has already passed, so the next becomes 3.5.
      c->dueAt += c->repeatEvery;
      double now = c->base == TimeBase::Scaled ? m_scaledTime : m_realtime;
      // After a long stall fire once, not once per missed interval.
      if (c->dueAt + kTimeEpsilon <= now) c->dueAt = now + c->repeatEvery;
    } else {
      // Marked before the call runs, so isInvoking() no longer counts it from inside `fn`.
      c->cancelled = true;
    }
    c->fn();
  }
  m_dueScratch.clear();

  // Counted after the calls, so tasks they started are checked too, while tasks started by the
  // loop below are left for a later pass.
  const std::size_t taskCount = m_tasks.size();
  for (std::size_t i = 0; i < taskCount; ++i) {
    Running& r = *m_tasks[i];
    // `resuming` is set when this pass was entered from within that very task; resuming a
    // coroutine that is already running is undefined.
    if (r.stopped || r.resuming || !isDue(r)) continue;
    resumeTask(r);
  }
  --m_depth;
  if (m_depth == 0) compact();
}

void Scheduler::runEndOfFrame() {
  ++m_depth;
  // Makes resumeTask() put a new end-of-frame wait into the next pass.
  m_inEndOfFrame = true;
  const std::size_t taskCount = m_tasks.size();
  for (std::size_t i = 0; i < taskCount; ++i) {
    Running& r = *m_tasks[i];
    if (r.stopped || r.resuming) continue;
    if (r.task.currentWait().kind == TaskWait::Kind::EndOfFrame && m_pass >= r.readyPass)
      resumeTask(r);
  }
  m_inEndOfFrame = false;
  --m_depth;
  if (m_depth == 0) compact();
}

void Scheduler::compact() {
  std::erase_if(m_calls, [](const auto& c) { return c->cancelled; });
  // A stopped task that is still executing keeps its entry, since resumeTask() holds a reference
  // to it.
  std::erase_if(m_tasks, [](const auto& r) { return r->stopped && !r->resuming; });
}

}  // namespace verbora::engine
