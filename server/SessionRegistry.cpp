/*
 * Tracks open sessions under one mutex and asks them to close, at shutdown or to free room.
 * Methods choose sessions under the lock, hold them through shared pointers and call
 * `stopWhenIdle` after releasing it. `m_shed` stays a subset of `m_sessions`, since entries are
 * added from there and erased together.
 */
#include "server/SessionRegistry.h"

#include "server/HttpSession.h"
#include "server/Metrics.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace verbora::server {

// The flag is read under the lock that covers the insert, so a session racing with `stopAll` is
// either in its list or sees the flag here.
void SessionRegistry::add(HttpSession* session, std::weak_ptr<HttpSession> handle) {
  bool stopNow = false;
  {
    std::lock_guard lock(m_mutex);
    m_sessions.emplace(session, handle);
    stopNow = m_stopping;
  }
  m_metrics.connectionOpened();
  if (stopNow) {
    if (auto live = handle.lock()) live->stopWhenIdle();
  }
}

void SessionRegistry::remove(HttpSession* session) {
  {
    std::lock_guard lock(m_mutex);
    m_sessions.erase(session);
    m_shed.erase(session);
  }
  m_metrics.connectionClosed();
}

void SessionRegistry::stopAll() {
  std::vector<std::shared_ptr<HttpSession>> live;
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    for (auto& [pointer, handle] : m_sessions) {
      if (auto session = handle.lock()) live.push_back(std::move(session));
    }
  }
  // Outside the lock: a session may finish and remove itself meanwhile.
  for (auto& session : live) session->stopWhenIdle();
}

std::size_t SessionRegistry::openCount() {
  std::lock_guard lock(m_mutex);
  return m_sessions.size();
}

std::size_t SessionRegistry::liveCount() {
  std::lock_guard lock(m_mutex);
  return m_sessions.size() - m_shed.size();
}

std::size_t SessionRegistry::shedIdle(std::size_t count) {
  std::vector<std::shared_ptr<HttpSession>> chosen;
  {
    std::lock_guard lock(m_mutex);
    // A session removes itself under this lock before its members go, so
    // reading its idle time through the raw pointer here is safe.
    std::vector<std::pair<std::int64_t, HttpSession*>> idle;
    for (auto& [pointer, handle] : m_sessions) {
      if (m_shed.count(pointer)) continue;
      // An idle time of 0 marks a session that is not idle.
      if (std::int64_t since = pointer->idleSince(); since != 0) idle.emplace_back(since, pointer);
    }
    count = std::min(count, idle.size());
    // Earliest times come first: of 50, 20 and 90 with `count` 2, the sessions at 20 and 50 are
    // chosen.
    std::partial_sort(idle.begin(), idle.begin() + static_cast<std::ptrdiff_t>(count), idle.end());
    for (std::size_t i = 0; i < count; ++i) {
      // The lock fails for a session already being destroyed, so fewer than `count` may be asked.
      if (auto session = m_sessions[idle[i].second].lock()) {
        m_shed.insert(idle[i].second);
        chosen.push_back(std::move(session));
      }
    }
  }
  for (auto& session : chosen) {
    m_metrics.count(ServerEvent::connectionShed);
    session->stopWhenIdle();
  }
  return chosen.size();
}

}  // namespace verbora::server
