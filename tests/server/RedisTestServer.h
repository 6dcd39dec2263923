#pragma once
// A redis-server of one test's own, on a free loopback port and without
// persistence (a kill loses everything, as a flush does), for tests that
// flush, stall or kill Redis and so must not use the shared one.

#include "tests/support/ChildProcess.h"

#include <string>
#include <vector>

namespace verbora::server::test {

class RedisServer {
 public:
  RedisServer();
  ~RedisServer() { stop(); }
  RedisServer(const RedisServer&) = delete;
  RedisServer& operator=(const RedisServer&) = delete;

  // Starts it (again, on the same port) and waits up to 10 s for PING.
  bool start();
  // Kills it, as a crash would.
  void stop();
  // Stops it answering (SIGSTOP) while its sockets stay open, and back.
  void pause();
  void resume();

  std::string url() const { return "redis://127.0.0.1:" + std::to_string(m_port); }
  // Empty when redis-server is not on PATH.
  const std::string& binary() const { return m_binary; }

  // One command's reply as text (integers in decimal); empty on failure.
  std::string command(const std::vector<std::string>& arguments);

 private:
  std::string m_binary;
  int m_port;
  bool m_paused = false;
  testsupport::ChildProcess m_child;
};

}  // namespace verbora::server::test
