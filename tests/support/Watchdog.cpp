/*
 * A helper thread sleeps on a condition variable for at most the limit; the destructor sets
 * m_finished to wake it and joins it, and if time runs out first the thread aborts the process.
 */
#include "tests/support/Watchdog.h"

#include <cstdlib>
#include <iostream>

namespace verbora::testsupport {

Watchdog::Watchdog(std::chrono::seconds limit) {
  m_thread = std::thread([this, limit] {
    std::unique_lock lock(m_mutex);
    // The predicate also covers a test that finishes before this wait begins, when the
    // notification alone would be missed.
    if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
      std::cerr << "watchdog: test did not finish in time\n";
      std::abort();
    }
  });
}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(m_mutex);
    m_finished = true;
  }
  m_done.notify_all();
  m_thread.join();
}

}  // namespace verbora::testsupport
