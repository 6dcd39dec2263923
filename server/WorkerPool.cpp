#include "server/WorkerPool.h"

#include "server/Log.h"

#include <exception>

namespace verbora::server {

WorkerPool::WorkerPool(std::size_t threads, std::size_t capacity)
    : m_capacity(capacity > 0 ? capacity : 1) {
  if (threads == 0) threads = 1;
  m_live = threads;
  m_threads.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) m_threads.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() { join(); }

bool WorkerPool::enqueue(std::unique_ptr<Job> job) {
  bool wake = false;
  {
    std::unique_lock lock(m_mutex);
    while (m_queue.size() >= m_capacity && m_live > 0) {
      ++m_roomWaiters;
      m_room.wait(lock);
      --m_roomWaiters;
    }
    if (m_live == 0) return false;
    m_queue.push_back(std::move(job));
    // One wake-up in flight is enough: the worker it reaches wakes more if
    // the queue has grown meanwhile, so posters rarely signal at all.
    if (m_wakesPending == 0 && m_sleeping > 0) {
      ++m_wakesPending;
      wake = true;
    }
  }
  // Signalled outside the lock so the woken worker does not at once block
  // on the mutex the poster still holds.
  if (wake) m_wake.release();
  return true;
}

void WorkerPool::work() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    if (!m_queue.empty()) {
      std::unique_ptr<Job> job = std::move(m_queue.front());
      m_queue.pop_front();
      // Every task still queued without a wake-up on its way gets one, from
      // here rather than from the posters.
      std::size_t wakes = 0;
      while (m_queue.size() > m_wakesPending && m_sleeping > m_wakesPending) {
        ++m_wakesPending;
        ++wakes;
      }
      const bool room = m_roomWaiters > 0;
      lock.unlock();
      if (wakes > 0) m_wake.release(static_cast<std::ptrdiff_t>(wakes));
      if (room) m_room.notify_one();
      try {
        job->run();
      } catch (const std::exception& error) {
        io::logError(kLogComponent, "worker_task_failed", {{"error", error.what()}});
      } catch (...) {
        io::logError(kLogComponent, "worker_task_failed", {{"error", "unknown exception"}});
      }
      job.reset();  // the task's captures go on the worker, outside the lock
      lock.lock();
      continue;
    }
    if (m_stopping) break;
    ++m_sleeping;
    lock.unlock();
    m_wake.acquire();
    lock.lock();
    --m_sleeping;
    --m_wakesPending;  // every permit was counted here when it was released
  }
  --m_live;
  // A poster waiting for room must learn that no worker is left to make it.
  if (m_live == 0) m_room.notify_all();
}

void WorkerPool::join() {
  std::call_once(m_joined, [this] {
    std::size_t sleepers = 0;
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
      // Every sleeper without a permit gets one; once stopping, no worker
      // goes to sleep again.
      sleepers = m_sleeping - m_wakesPending;
      m_wakesPending += sleepers;
    }
    if (sleepers > 0) m_wake.release(static_cast<std::ptrdiff_t>(sleepers));
    for (std::thread& thread : m_threads) thread.join();
  });
}

}  // namespace verbora::server
