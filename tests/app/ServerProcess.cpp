#include "tests/app/ServerProcess.h"

#include "tests/support/ListeningPort.h"

#include <chrono>

namespace verbora::testing {

ServerProcess::ServerProcess(int levels)
    : m_folder(VERBORA_BIN_DIR, "verbora-app-test", levels), m_unavailable(m_folder.unavailable()) {
  if (!m_unavailable.empty()) return;
  // The server logs to a file, which nothing has to keep reading; it prints
  // "listening port=N" there once it accepts connections.
  const std::filesystem::path log = m_folder.path() / "server.log";
  if (!m_server.start(
          {m_folder.serverBinary().string(), "--port", "0", "--host", "127.0.0.1", "--data",
           m_folder.data().string(), "--content", m_folder.content().string()},
          testsupport::Redirect::truncate(log), testsupport::Redirect::sameAsStdout())) {
    m_unavailable = m_server.error();
    return;
  }
  std::string text;
  int port = testsupport::awaitListeningPortInFile(m_server, log, std::chrono::seconds(30), &text);
  if (port == 0) {
    m_unavailable = "verbora-server did not report its port: " + text;
    return;
  }
  m_url = "http://127.0.0.1:" + std::to_string(port) + "/";
}

ServerProcess::~ServerProcess() { m_server.stop(std::chrono::seconds(20)); }

}  // namespace verbora::testing
