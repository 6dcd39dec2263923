#pragma once
// verbora-server as a child process on loopback for the tests that talk to
// the real server: started over a data folder and a content folder, its
// stdout and stderr in <data>/server.log (a file, so the server never blocks
// on a reader that stopped reading), its port read from the
// "listening port=N" line there. Every wait has a time limit, and the
// server is always stopped and reaped (SIGTERM, then SIGKILL after a grace
// period), at the latest when the object goes.

#include "tests/support/ChildProcess.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace verbora::testsupport {

class ServerProcess {
 public:
  ServerProcess(std::filesystem::path binary, std::filesystem::path data,
                std::filesystem::path content);
  ~ServerProcess() { stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts the server on 127.0.0.1:`port` (0: a free one) with `extraFlags`
  // and waits up to `wait` for it to listen; false, with error() saying why,
  // when it did not. A running server is stopped first.
  bool start(int port = 0, const std::vector<std::string>& extraFlags = {},
             std::chrono::seconds wait = std::chrono::seconds(30));
  // Stops the server and waits for it; does nothing when none runs.
  void stop();

  int port() const { return m_port; }
  // "http://127.0.0.1:PORT/".
  std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
  const std::string& error() const { return m_error; }

 private:
  std::filesystem::path m_binary;
  std::filesystem::path m_data;
  std::filesystem::path m_content;
  ChildProcess m_child;
  int m_port = 0;
  std::string m_error;
};

}  // namespace verbora::testsupport
