#pragma once
// A real verbora-server for the app's tests: a small content folder made by
// verbora-content and the server started on a free loopback port over it,
// both in a private temporary folder removed at the end. A missing binary
// leaves it unavailable (the tests skip with the reason), and every wait
// has a watchdog. Also runs a program to its end with a time limit,
// capturing its output.

#include "tests/support/ChildProcess.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ServerFolder.h"

#include <filesystem>
#include <string>

namespace verbora::testing {

// Runs a program to its end with a time limit, its output captured in a file.
using testsupport::runProgram;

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
  const std::filesystem::path& folder() const { return m_folder.path(); }

 private:
  // Declared before the server so that the server stops before its folder goes.
  testsupport::ServerFolder m_folder;
  std::string m_unavailable;
  std::string m_url;
  testsupport::ChildProcess m_server;
};

}  // namespace verbora::testing
