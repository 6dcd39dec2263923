#include "tests/cluster/Balancer.h"

#include "tests/cluster/Http.h"
#include "tests/support/FreePort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace verbora::cluster::test {
namespace {

void replaceAll(std::string& text, const std::string& name, const std::string& value) {
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
    text.replace(at, name.size(), value);
}

}  // namespace

std::string Balancer::program() {
  for (const char* path : {"/usr/sbin/haproxy", "/usr/bin/haproxy", "/usr/local/sbin/haproxy"})
    if (::access(path, X_OK) == 0) return path;
  return {};
}

Balancer::Balancer(const std::filesystem::path& folder, const Nodes& nodes) {
  std::ifstream in(std::string(VERBORA_SOURCE_DIR) + "/scripts/cluster-haproxy.cfg");
  std::stringstream text;
  text << in.rdbuf();
  const std::string config = text.str();
  if (config.empty()) {
    m_error = "scripts/cluster-haproxy.cfg is missing";
    return;
  }
  // A node the test does not run stands at a port nothing listens on; its
  // checks fail and the balancer never sends it anything.
  auto node = [](int port) {
    return "127.0.0.1:" + std::to_string(port ? port : testsupport::freeLoopbackPort());
  };
  // The ports are free when chosen; another program may take one before
  // HAProxy binds, so a start that failed is tried again on new ports.
  for (int attempt = 0; attempt < 3 && m_port == 0; ++attempt) {
    const int port = testsupport::freeLoopbackPort();
    const int realtimePort = testsupport::freeLoopbackPort();
    std::string filled = config;
    replaceAll(filled, "@HTTP_PORT@", std::to_string(port));
    replaceAll(filled, "@REALTIME_PORT@", std::to_string(realtimePort));
    replaceAll(filled, "@STATE@", folder.string());
    replaceAll(filled, "@SERVER1@", node(nodes.server1));
    replaceAll(filled, "@SERVER2@", node(nodes.server2));
    replaceAll(filled, "@REALTIME1@", node(nodes.realtime1));
    replaceAll(filled, "@REALTIME2@", node(nodes.realtime2));
    const std::filesystem::path file = folder / "haproxy.cfg";
    std::ofstream(file) << filled;
    if (!m_child.start({program(), "-db", "-f", file.string()},
                       testsupport::Redirect::append(folder / "haproxy.log"),
                       testsupport::Redirect::sameAsStdout())) {
      m_error = m_child.error();
      return;
    }
    // Ready when /healthz answers through it, or without server nodes when
    // it accepts on the realtime entry.
    auto ready = [&] {
      if (nodes.server1 || nodes.server2)
        return Http("http://127.0.0.1:" + std::to_string(port)).get("/healthz").status == 200;
      int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<uint16_t>(realtimePort));
      const bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      ::close(fd);
      return open;
    };
    auto delay = std::chrono::milliseconds(50);
    for (int wait = 0; wait < 40 && m_child.isRunning(); ++wait) {
      if (ready()) {
        m_port = port;
        m_realtimePort = realtimePort;
        break;
      }
      if (m_child.waitFor(delay)) break;  // it ended: a port was taken, or the file is bad
      delay = std::min(delay * 2, std::chrono::milliseconds(500));
    }
    if (m_port == 0) {
      m_child.stop(std::chrono::seconds(5));
      m_error = "HAProxy did not answer; see " + (folder / "haproxy.log").string();
    }
  }
  if (m_port != 0) m_error.clear();
  m_socket = folder / "haproxy.sock";
}

std::string Balancer::command(const std::string& line) const {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = m_socket.string();
  if (fd < 0 || path.size() >= sizeof address.sun_path) return {};
  path.copy(address.sun_path, path.size());
  std::string answer;
  const std::string text = line + "\n";
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
    // HAProxy answers and closes; a silent one is given up after 5 s.
    pollfd ready{fd, POLLIN, 0};
    char buffer[4096];
    while (::poll(&ready, 1, 5000) == 1) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return answer;
}

Balancer::~Balancer() { m_child.stop(std::chrono::seconds(5)); }

}  // namespace verbora::cluster::test
