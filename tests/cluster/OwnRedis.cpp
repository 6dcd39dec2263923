/*
 * Starts a redis-server as a child process and publishes its address only once a TCP connection to
 * it succeeds, so an empty URL tells the caller that there is no server to use.
 */
#include "tests/cluster/OwnRedis.h"

#include "tests/cluster/Balancer.h"
#include "tests/support/FreePort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace verbora::cluster::test {
namespace {

bool accepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return open;
}

}  // namespace

OwnRedis::OwnRedis() {
  std::string binary;
  // With both installed, the later path wins.
  for (const char* path : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"})
    if (::access(path, X_OK) == 0) binary = path;
  if (binary.empty()) return;
  const int port = testsupport::freeLoopbackPort();
  if (!m_child.start({binary, "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "",
                      "--appendonly", "no"},
                     testsupport::Redirect::discard(), testsupport::Redirect::discard()))
    return;
  // The waits double up to a cap: 20, 40, 80, 160, 320, then 500 ms for the other 25, so a server
  // that never answers is given up after about 13 seconds.
  auto delay = std::chrono::milliseconds(20);
  for (int wait = 0; wait < 30; ++wait) {
    if (accepts(port)) {
      m_url = "redis://127.0.0.1:" + std::to_string(port);
      return;
    }
    if (m_child.waitFor(delay)) return;  // it ended: the port was taken
    delay = std::min(delay * 2, std::chrono::milliseconds(500));
  }
}

}  // namespace verbora::cluster::test
