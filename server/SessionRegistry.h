#pragma once
// The open connections, so that shutdown can ask each one to finish. Sessions
// add themselves when they start and remove themselves when destroyed. Any
// thread may call; a session added after stopAll is stopped at once.

#include <memory>
#include <mutex>
#include <unordered_map>

namespace verbora::server {

class HttpSession;

class SessionRegistry {
 public:
  void add(HttpSession* session, std::weak_ptr<HttpSession> handle);
  void remove(HttpSession* session);
  // Asks every open session to close once idle.
  void stopAll();

 private:
  std::mutex m_mutex;
  std::unordered_map<HttpSession*, std::weak_ptr<HttpSession>> m_sessions;
  bool m_stopping = false;
};

}  // namespace verbora::server
