#include "server/SessionRegistry.h"

#include "server/HttpSession.h"

#include <vector>

namespace verbora::server {

void SessionRegistry::add(HttpSession* session, std::weak_ptr<HttpSession> handle) {
  bool stopNow = false;
  {
    std::lock_guard lock(m_mutex);
    m_sessions.emplace(session, handle);
    stopNow = m_stopping;
  }
  if (stopNow) {
    if (auto live = handle.lock()) live->stopWhenIdle();
  }
}

void SessionRegistry::remove(HttpSession* session) {
  std::lock_guard lock(m_mutex);
  m_sessions.erase(session);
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

}  // namespace verbora::server
