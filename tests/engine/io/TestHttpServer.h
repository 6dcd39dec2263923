#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 with a random port, answering canned
// responses from a thread per connection, for the web request tests.
//
// Routes: /hello (200 text), /echo (200, the request body back), /bytes (200,
// binary with NUL bytes), /big (200, 2000 bytes), /missing (404), /slow (no
// answer until the server stops), /to-file (302 to a file:// address).
// Every request is recorded.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace verbora::io::testing {

struct RecordedRequest {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

class TestHttpServer {
 public:
  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  // "http://127.0.0.1:<port>"
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

  // Every request received so far (a copy).
  std::vector<RecordedRequest> requests() const;

 private:
  void acceptLoop();
  void serve(int connection);

  int m_listener = -1;
  int m_port = 0;
  std::atomic<bool> m_stopping{false};
  std::thread m_acceptor;
  mutable std::mutex m_mutex;
  std::vector<std::thread> m_connections;
  std::vector<RecordedRequest> m_requests;
};

// A port on 127.0.0.1 where nothing listens (bound, then closed).
int closedPort();

}  // namespace verbora::io::testing
