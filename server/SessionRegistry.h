#pragma once
// The open connections: shutdown asks each one to finish, and when the
// server runs short of connections or descriptors it closes the ones that
// have waited longest for a next request. Sessions add themselves when they
// start and remove themselves when destroyed. Any thread may call; a session
// added after stopAll is stopped at once.

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace verbora::server {

class HttpSession;
class Metrics;

class SessionRegistry {
 public:
  explicit SessionRegistry(Metrics& metrics) : m_metrics(metrics) {}

  void add(HttpSession* session, std::weak_ptr<HttpSession> handle);
  void remove(HttpSession* session);
  // Asks every open session to close once idle.
  void stopAll();

  // Open connections, with and without those already asked to close.
  std::size_t openCount();
  std::size_t liveCount();
  // Asks up to `count` idle sessions, longest idle first, to close; returns
  // how many were asked. A session busy with a request is never cut off.
  std::size_t shedIdle(std::size_t count);

 private:
  Metrics& m_metrics;
  std::mutex m_mutex;
  std::unordered_map<HttpSession*, std::weak_ptr<HttpSession>> m_sessions;
  std::unordered_set<HttpSession*> m_shed;  // asked to close, not yet gone
  bool m_stopping = false;
};

}  // namespace verbora::server
