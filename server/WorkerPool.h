#pragma once
// A fixed set of threads that run tasks which may block (storage calls).
//
// The I/O threads hand every account request to this pool, so posting must
// stay cheap when several of them post at once: a poster wakes a sleeping
// worker only when no wake-up is already on its way, and a worker that
// wakes to find more queued work wakes the next sleeper itself before it
// runs its task. A worker that finishes a task takes the next queued one
// without sleeping. Thread-safe.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace verbora::server {

class WorkerPool {
 public:
  // Starts `threads` workers (at least one). At most `capacity` tasks wait
  // at once; a poster beyond that waits for room (pushes back on the I/O
  // threads rather than queueing without bound).
  explicit WorkerPool(std::size_t threads, std::size_t capacity = 65536);
  // Joins (see join()).
  ~WorkerPool();

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues `task` (a callable taking no arguments, may be move-only) to run
  // once on a worker. False, and the task is dropped unrun, only once every
  // worker has ended after join(); tasks posted while the pool drains, even
  // from a running task, still run.
  template <class Task>
  bool post(Task&& task) {
    return enqueue(std::make_unique<Holder<std::decay_t<Task>>>(std::forward<Task>(task)));
  }

  // Runs every task queued so far and every task those post, then ends the
  // workers and waits for them. Idempotent; not to be called from a worker.
  void join();

  std::size_t threadCount() const { return m_threads.size(); }

 private:
  struct Job {
    virtual ~Job() = default;
    virtual void run() = 0;
  };
  template <class F>
  struct Holder final : Job {
    explicit Holder(F&& f) : fn(std::move(f)) {}
    explicit Holder(const F& f) : fn(f) {}
    void run() override { fn(); }
    F fn;
  };

  bool enqueue(std::unique_ptr<Job> job);
  void work();

  const std::size_t m_capacity;
  std::mutex m_mutex;
  // Sleeping workers wait here; one permit per wake-up. A semaphore rather
  // than a condition variable: glibc's condition variable makes concurrent
  // signallers wait on its internal lock, which is the contention this
  // pool exists to avoid.
  std::counting_semaphore<> m_wake{0};
  std::condition_variable m_room;  // posters wait here while the queue is full
  std::deque<std::unique_ptr<Job>> m_queue;
  std::size_t m_sleeping = 0;      // workers asleep or about to be
  std::size_t m_wakesPending = 0;  // permits released and not yet taken
  std::size_t m_roomWaiters = 0;
  std::size_t m_live = 0;  // workers that have not ended
  bool m_stopping = false;
  std::vector<std::thread> m_threads;
  std::once_flag m_joined;
};

}  // namespace verbora::server
