/*
 * Launches the server binary as a child process and learns its port by watching the file its
 * output goes to. One child object carries the process from start to stop, and a start that yields
 * no port stops the child itself.
 */
#include "tests/integration/ServerProcess.h"

#include "tests/support/ListeningPort.h"

#include <chrono>

namespace verbora::testing {

std::filesystem::path ServerProcess::binary() {
  return std::filesystem::path(VERBORA_BIN_DIR) / "verbora-server";
}

bool ServerProcess::start(int port, const std::vector<std::string>& extraFlags) {
  std::vector<std::string> args = {binary().string(),
                                   "--port",
                                   std::to_string(port),
                                   "--data",
                                   m_data.string(),
                                   "--content",
                                   m_content.string(),
                                   "--access-log",
                                   "0",
                                   "--threads",
                                   "2"};
  args.insert(args.end(), extraFlags.begin(), extraFlags.end());
  // Output goes to files rather than a pipe, so the server never blocks on
  // (or dies of) a reader that stopped reading.
  const std::filesystem::path outPath = m_data / "server.out";
  const std::filesystem::path errPath = m_data / "server.err";
  // The port is read from the output file, so it is emptied first: a port line left by an earlier
  // start could be taken for this one's.
  if (!m_child.start(args, testsupport::Redirect::truncate(outPath),
                     testsupport::Redirect::append(errPath))) {
    return false;
  }
  m_port = testsupport::awaitListeningPortInFile(m_child, outPath, std::chrono::seconds(20));
  if (m_port == 0) stop();
  return m_port != 0;
}

// m_port keeps its value, so port() still gives the last port after a stop.
void ServerProcess::stop() { m_child.stop(std::chrono::seconds(5)); }

}  // namespace verbora::testing
