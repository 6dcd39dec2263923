#pragma once
// Runs build/bin/verbora-server as a child process on loopback for the
// integration tests: a temporary data folder, a small content folder, and
// the port it chose read from its first line of output.

#include "tests/support/ChildProcess.h"

#include <filesystem>
#include <string>
#include <vector>

namespace verbora::testing {

class ServerProcess {
 public:
  // Where the tests expect the server binary.
  static std::filesystem::path binary();

  ServerProcess(std::filesystem::path dataFolder, std::filesystem::path contentFolder)
      : m_data(std::move(dataFolder)), m_content(std::move(contentFolder)) {}
  ~ServerProcess() { stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts the server on `port` (0: any free one) with the extra flags;
  // false when it did not report listening within 20 s.
  bool start(int port = 0, const std::vector<std::string>& extraFlags = {});
  // Stops the server (SIGTERM, then SIGKILL after 5 s) and waits for it.
  void stop();

  int port() const { return m_port; }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

 private:
  std::filesystem::path m_data;
  std::filesystem::path m_content;
  testsupport::ChildProcess m_child;
  int m_port = 0;
};

}  // namespace verbora::testing
