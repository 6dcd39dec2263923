#pragma once
// A TCP relay on 127.0.0.1 in front of a real server that can be told to
// stall: connections stay open but nothing moves either way, which is how a
// server that hangs looks to its clients (no error, no answer). For testing
// what a node does while its Redis hangs.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace verbora::realtime::test {

class StallingProxy {
 public:
  // Listens on an ephemeral port and relays each connection to
  // `targetPort` on 127.0.0.1.
  explicit StallingProxy(int targetPort);
  ~StallingProxy();
  StallingProxy(const StallingProxy&) = delete;
  StallingProxy& operator=(const StallingProxy&) = delete;

  int port() const { return m_port; }
  // While stalled no byte is relayed; bytes already sent wait.
  void setStalled(bool stalled) { m_stalled = stalled; }

 private:
  void acceptLoop();
  void relay(int client);

  int m_targetPort;
  int m_listener = -1;
  int m_port = 0;
  std::atomic<bool> m_stalled{false};
  std::atomic<bool> m_stopping{false};
  std::thread m_acceptor;
  std::mutex m_mutex;
  std::vector<std::thread> m_relays;
};

}  // namespace verbora::realtime::test
