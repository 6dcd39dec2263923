/*
 * Accepts loopback connections on one thread and gives each a relay thread that dials the target
 * port and copies bytes both ways. Two atomic flags steer the threads: m_stalled pauses the
 * copying, m_stopping ends the loops. The loops poll with short timeouts so that they notice a
 * changed flag without any traffic.
 */
#include "tests/realtime/StallingProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace verbora::realtime::test {

StallingProxy::StallingProxy(int targetPort) : m_targetPort(targetPort) {
  m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  address.sin_port = 0;
  ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(m_listener, 16);
  socklen_t length = sizeof address;
  ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
  m_port = ntohs(address.sin_port);
  m_acceptor = std::thread([this] { acceptLoop(); });
}

StallingProxy::~StallingProxy() {
  m_stopping = true;
  // The acceptor is joined first because it is what adds to m_relays; after that the list can't
  // grow while it is being joined.
  m_acceptor.join();
  ::close(m_listener);
  std::lock_guard lock(m_mutex);
  for (std::thread& relay : m_relays) relay.join();
}

void StallingProxy::acceptLoop() {
  while (!m_stopping) {
    pollfd ready{m_listener, POLLIN, 0};
    if (::poll(&ready, 1, 50) <= 0) continue;
    int client = ::accept(m_listener, nullptr, nullptr);
    if (client < 0) continue;
    std::lock_guard lock(m_mutex);
    m_relays.emplace_back([this, client] { relay(client); });
  }
}

void StallingProxy::relay(int client) {
  int server = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(m_targetPort));
  if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(server);
    ::close(client);
    return;
  }
  char buffer[16384];
  bool open = true;
  while (open && !m_stopping) {
    // A stalled relay reads neither socket, so bytes wait in the kernel and a close by either end
    // goes unnoticed until the stall is lifted.
    if (m_stalled) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    if (::poll(ends, 2, 20) <= 0) continue;
    for (int i = 0; i < 2 && open; ++i) {
      if (!(ends[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        open = false;
        break;
      }
      int to = i == 0 ? server : client;
      // A write may take part of the data, so the rest is sent from where it stopped.
      for (ssize_t sent = 0; sent < got;) {
        ssize_t wrote = ::write(to, buffer + sent, static_cast<std::size_t>(got - sent));
        if (wrote <= 0) {
          open = false;
          break;
        }
        sent += wrote;
      }
    }
  }
  ::close(server);
  ::close(client);
}

}  // namespace verbora::realtime::test
