#pragma once
// Aborts the test binary when a test runs longer than its limit, so a hang
// fails fast with a message instead of stalling the suite until ctest's own
// time-out. Scoped: the limit runs from construction to destruction.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace verbora::testsupport {

class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit = std::chrono::seconds(60));
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_finished = false;
  std::thread m_thread;
};

}  // namespace verbora::testsupport
