#pragma once
// Real binaries for the end-to-end runs: a small content folder made by
// verbora-content and a verbora-server started on a free port over it, both
// in a private temporary folder, plus a blocking HTTP helper for the test's
// own set-up and checks. A missing binary leaves the run unavailable (the
// tests skip with a message).

#include "tests/support/ChildProcess.h"
#include "tests/support/ServerFolder.h"

#include <filesystem>
#include <string>

namespace verbora::testing {

class ServerRun {
 public:
  // Generates `levels` levels (`crosswords` crossword levels, at least the
  // fewest the generator accepts, no pictures) and starts the server; a
  // `publicUrl` (such as a FaultProxy in front of it) is the base address the
  // remote configuration hands the game.
  explicit ServerRun(int levels, int crosswords = 599, const std::string& publicUrl = {});
  ~ServerRun();
  ServerRun(const ServerRun&) = delete;
  ServerRun& operator=(const ServerRun&) = delete;

  // Empty when the run is usable, else why not.
  const std::string& unavailable() const { return m_unavailable; }
  // "http://127.0.0.1:PORT/".
  const std::string& baseUrl() const { return m_baseUrl; }
  int port() const { return m_port; }
  const std::filesystem::path& folder() const { return m_folder.path(); }

  // A GET or a JSON POST to baseUrl() + path, waited for (30 s at most);
  // answers the body, with the HTTP status in `*status`.
  std::string get(const std::string& path, long* status = nullptr) const;
  std::string post(const std::string& path, const std::string& body, long* status = nullptr) const;

 private:
  // Declared before the server so that the server stops before its folder goes.
  testsupport::ServerFolder m_folder;
  std::string m_unavailable;
  std::string m_baseUrl;
  int m_port = 0;
  testsupport::ChildProcess m_server;
};

}  // namespace verbora::testing
