#pragma once
// A real verbora-server for the app's tests: a small content folder made by
// verbora-content and the server started on a free loopback port over it,
// both in a private temporary folder removed at the end. A missing binary
// leaves it unavailable (the tests skip with the reason), and every wait
// has a watchdog. Also runs a program to its end with a time limit,
// capturing its output.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace verbora::testing {

// Runs `arguments` with stdout and stderr going to `output` (when not
// empty); kills it after `seconds`. The exit status, -1 on a crash or a kill.
int runProgram(std::vector<std::string> arguments, double seconds, const std::filesystem::path& output = {});

class ServerProcess {
 public:
  // Generates `levels` word-search levels (no pictures) and starts the server.
  explicit ServerProcess(int levels);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Empty when the server runs, else why not.
  const std::string& unavailable() const { return m_unavailable; }
  // "http://127.0.0.1:PORT/".
  const std::string& url() const { return m_url; }
  // A private folder for the test's own files (removed with this).
  const std::filesystem::path& folder() const { return m_folder; }

 private:
  std::filesystem::path m_folder;
  std::string m_unavailable;
  std::string m_url;
  pid_t m_pid = -1;
};

}  // namespace verbora::testing
