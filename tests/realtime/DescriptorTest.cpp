// verbora-realtime out of file descriptors: a child with a low descriptor
// limit, flooded with connections that never speak. It must neither spin
// on accept nor flood its log, and a real player must still get in.

#include "tests/realtime/TestSupport.h"
#include "tests/support/ListeningPort.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace verbora::realtime::test {
namespace {

// prlimit from PATH, or empty.
std::string findPrlimit() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    std::string candidate = folder + "/prlimit";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

int connectRaw(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::size_t linesWith(const std::filesystem::path& file, const std::string& text) {
  std::ifstream in(file);
  std::string line;
  std::size_t count = 0;
  while (std::getline(in, line)) count += line.find(text) != std::string::npos;
  return count;
}

class DescriptorTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(DescriptorTest, AFloodOfSilentConnectionsNeitherSpinsNorLocksPlayersOut) {
  std::string prlimit = findPrlimit();
  if (prlimit.empty()) GTEST_SKIP() << "prlimit is not installed";
  testsupport::TempFolder folder("realtime-fds");
  std::filesystem::path log = folder.path() / "stderr.log";
  std::vector<std::string> arguments = {prlimit,
                                        "--nofile=64:64",
                                        std::string(VERBORA_BIN_DIR) + "/verbora-realtime",
                                        "--port",
                                        "0",
                                        "--host",
                                        "127.0.0.1",
                                        "--threads",
                                        "2",
                                        "--shed-idle-after",
                                        "1"};
  for (const std::string& more : GetParam()) arguments.push_back(more);
  testsupport::ChildProcess child;
  ASSERT_TRUE(
      child.start(arguments, testsupport::Redirect::pipe(), testsupport::Redirect::truncate(log)))
      << child.error();
  int port = testsupport::readListeningPort(child, std::chrono::seconds(30));
  ASSERT_GT(port, 0);

  // More silent connections than the node has descriptors.
  std::vector<int> silent;
  for (int i = 0; i < 120; ++i) {
    int fd = connectRaw(port);
    if (fd >= 0) silent.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  // A busy loop writes a line per failed accept: hundreds of thousands.
  std::size_t failures = linesWith(log, "accept_") + linesWith(log, "connection_refused");
  EXPECT_LE(failures, 20u);

  // The silent connections have idled past --shed-idle-after: they give way.
  std::string url = "ws://127.0.0.1:" + std::to_string(port) + "/";
  Player host(url, "Ann");
  EXPECT_EQ(createRoom(host, "314159"), "joined 314159 actor=1 master=1 players=1 objects=0");
  Player guest(url, "Bob");
  EXPECT_EQ(joinRoom(guest, "314159"), "joined 314159 actor=2 master=1 players=2 objects=0");
  EXPECT_TRUE(child.isRunning());
  if (HasFailure()) {
    std::ifstream in(log);
    std::string line;
    for (int shown = 0; shown < 12 && std::getline(in, line);) {
      if (line.find("accept_paused") == std::string::npos) {
        ADD_FAILURE() << "server: " << line.substr(0, 240);
        ++shown;
      }
    }
  }
  for (int fd : silent) ::close(fd);
  child.stop(std::chrono::seconds(10));
}

// The default cap (below the limit) and a cap set above it, which reaches
// EMFILE and must pause instead of spinning.
INSTANTIATE_TEST_SUITE_P(Caps, DescriptorTest,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"--max-connections", "1000"}));

}  // namespace
}  // namespace verbora::realtime::test
