#pragma once
// FaultProxy: a small HTTP forwarder on 127.0.0.1 that stands between a
// client and a real server and misbehaves on request. Each connection carries
// one request (the proxy asks the server to close after answering), so the
// proxy can count and record every request the client makes, and the fault
// in force when a connection is accepted decides its fate:
//
//   None             forwarded as it is
//   Delay            forwarded after delay()
//   Hang             read and never answered (held until the client gives up)
//   Reset            read, then the connection is reset (RST)
//   Status500/503    answered with that status and a JSON error body
//   Garbage          answered 200 with a body that is not JSON
//   DropAfterAccept  accepted and closed at once, nothing read
//
// Threads: one accepting, one per connection; every public function may be
// called from any thread. Destroying the proxy closes every connection and
// joins every thread, so a test never leaves one behind.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace verbora::testsupport {

enum class Fault { None, Delay, Hang, Reset, Status500, Status503, Garbage, DropAfterAccept };

// "none", "delay", ... for test names and messages.
const char* faultName(Fault fault);

class FaultProxy {
 public:
  // Listens on a free loopback port; forwards nowhere until setTarget().
  FaultProxy();
  ~FaultProxy();
  FaultProxy(const FaultProxy&) = delete;
  FaultProxy& operator=(const FaultProxy&) = delete;

  // Empty when listening, else why not.
  const std::string& unavailable() const { return m_unavailable; }
  int port() const { return m_port; }
  // "http://127.0.0.1:PORT/".
  std::string baseUrl() const;

  // The server's loopback port that requests go to.
  void setTarget(int port) { m_target = port; }
  // The fault for connections accepted from now on; with `onlyMatching`,
  // only for requests whose request line ("POST /updatecoins.php")
  // contains it, the others being forwarded (a filtered drop closes after
  // reading the request).
  void setFault(Fault fault, std::chrono::milliseconds delay = std::chrono::milliseconds(0),
                std::string onlyMatching = {});
  Fault fault() const { return m_fault; }

  // Requests received since the last resetCount() (a dropped connection
  // counts as one: it was the client's attempt).
  std::size_t requestCount() const { return m_requests; }
  // Their request lines ("GET /healthz"), oldest first.
  std::vector<std::string> requestLines() const;
  void resetCount();

 private:
  void acceptLoop();
  void serve(int client, Fault fault, std::chrono::milliseconds delay, std::string onlyMatching);
  void record(const std::string& line);

  int m_listener = -1;
  int m_port = 0;
  std::string m_unavailable;
  std::atomic<int> m_target{0};
  std::atomic<Fault> m_fault{Fault::None};
  std::atomic<long long> m_delayMs{0};
  std::atomic<bool> m_stopping{false};
  std::atomic<std::size_t> m_requests{0};
  mutable std::mutex m_mutex;  // guards m_lines and m_threads
  std::vector<std::string> m_lines;
  std::string m_onlyMatching;
  std::vector<std::thread> m_threads;
  std::thread m_acceptor;
};

}  // namespace verbora::testsupport
