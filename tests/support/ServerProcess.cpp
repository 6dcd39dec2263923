/*
 * Launches the server with loopback flags and learns its port by watching the log file its output
 * goes to. start() first stops an earlier child and clears the old port and error, so after a
 * failed start port() is 0 and error() holds the reason.
 */
#include "tests/support/ServerProcess.h"

#include "tests/support/ListeningPort.h"

namespace verbora::testsupport {

ServerProcess::ServerProcess(std::filesystem::path binary, std::filesystem::path data,
                             std::filesystem::path content)
    : m_binary(std::move(binary)), m_data(std::move(data)), m_content(std::move(content)) {}

bool ServerProcess::start(int port, const std::vector<std::string>& extraFlags,
                          std::chrono::seconds wait) {
  stop();
  m_port = 0;
  m_error.clear();
  std::vector<std::string> args = {m_binary.string(),
                                   "--port",
                                   std::to_string(port),
                                   "--host",
                                   "127.0.0.1",
                                   "--data",
                                   m_data.string(),
                                   "--content",
                                   m_content.string(),
                                   "--access-log",
                                   "0",
                                   "--threads",
                                   "2"};
  args.insert(args.end(), extraFlags.begin(), extraFlags.end());
  // The log lives in the data folder, which has to exist already, since nothing here creates it.
  const std::filesystem::path log = m_data / "server.log";
  // Truncating matters on a restart: the previous run's announcement could otherwise be taken for
  // this one's.
  if (!m_child.start(args, Redirect::truncate(log), Redirect::sameAsStdout())) {
    m_error = m_child.error();
    return false;
  }
  std::string text;
  m_port = awaitListeningPortInFile(m_child, log, wait, &text);
  if (m_port == 0) {
    m_error = "verbora-server did not report its port: " + text;
    // The child may still be running without having announced a port, so it is not left behind.
    stop();
    return false;
  }
  return true;
}

void ServerProcess::stop() { m_child.stop(std::chrono::seconds(10)); }

}  // namespace verbora::testsupport
