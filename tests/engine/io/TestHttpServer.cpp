/*
 * Answers HTTP requests over real loopback sockets. The constructor opens the listener and starts
 * the accept thread, which gives each connection a thread of its own; that thread reads one
 * request, records it, answers by path and closes. m_mutex guards the recorded requests and the
 * list of threads, which several threads touch. Idle waits are cut into slices of 20 ms or less so
 * that m_stopping is noticed quickly.
 */
#include "tests/engine/io/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cctype>
#include <chrono>

namespace verbora::io::testing {
namespace {

// Port 0 lets the system pick a free port, which getsockname then reads back. The caller owns the
// returned socket, which is bound but not yet listening. On failure the result is -1 and *port is
// left alone.
int bindLoopback(int* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  return fd;
}

// send() may accept only part of the data, so the loop continues from where it stopped.
// MSG_NOSIGNAL turns a write to a closed connection into an error, where a SIGPIPE would end the
// whole test program. An error just ends the sending.
void sendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    ssize_t count = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (count <= 0) return;
    sent += static_cast<std::size_t>(count);
  }
}

// The blank line that ends the headers follows `extra` directly, so `extra` must consist of
// complete lines, each with its own "\r\n".
std::string reply(int status, const char* reason, const std::string& body,
                  const std::string& extra = "") {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
         extra + "\r\n" + body;
}

}  // namespace

TestHttpServer::TestHttpServer() {
  m_listener = bindLoopback(&m_port);
  ::listen(m_listener, 16);
  // Started last, when the socket is already listening. A client may connect as soon as the
  // constructor returns, as the system queues it until the first accept.
  m_acceptor = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
  // The order matters: once the accept thread has been joined, nothing polls the listener or adds
  // to m_connections any more.
  m_stopping = true;
  m_acceptor.join();
  ::close(m_listener);
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(m_mutex);
    // Moved out under the lock but joined without it, because serve() takes the same lock to
    // record its request and a join while holding it could deadlock.
    connections.swap(m_connections);
  }
  for (std::thread& connection : connections) connection.join();
}

std::vector<RecordedRequest> TestHttpServer::requests() const {
  std::lock_guard lock(m_mutex);
  return m_requests;
}

void TestHttpServer::acceptLoop() {
  while (!m_stopping) {
    pollfd waiting{m_listener, POLLIN, 0};
    // A blocking accept would never see m_stopping, so the wait is limited; a time-out simply goes
    // round again.
    if (::poll(&waiting, 1, 20) <= 0) continue;
    int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::lock_guard lock(m_mutex);
    // Finished threads stay in the list until the destructor joins them.
    m_connections.emplace_back([this, connection] { serve(connection); });
  }
}

void TestHttpServer::serve(int connection) {
  std::string data;
  char buffer[4096];
  std::size_t headerEnd;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // True means "keep trying", not that data arrived: a quiet 20 ms also returns true. False means
  // the server is stopping, the deadline passed during a quiet spell, or the peer closed or
  // failed.
  auto readMore = [&] {
    pollfd waiting{connection, POLLIN, 0};
    if (::poll(&waiting, 1, 20) <= 0)
      return !m_stopping && std::chrono::steady_clock::now() < deadline;
    ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
    if (count <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(count));
    return true;
  };
  // The headers may arrive in several pieces. If the blank line never comes, the connection is
  // closed and nothing is recorded.
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (!readMore()) {
      ::close(connection);
      return;
    }
  }

  RecordedRequest request;
  std::size_t lineEnd = data.find("\r\n");
  std::string requestLine = data.substr(0, lineEnd);
  std::size_t space = requestLine.find(' ');
  request.method = requestLine.substr(0, space);
  // For "GET /hello HTTP/1.1" the spaces are at 3 and 10, so the path starts at 4 and is 10 - 3 -
  // 1 = 6 characters long.
  request.path = requestLine.substr(space + 1, requestLine.find(' ', space + 1) - space - 1);
  std::size_t position = lineEnd + 2;
  while (position < headerEnd) {
    std::size_t end = data.find("\r\n", position);
    std::string line = data.substr(position, end - position);
    std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      // Header names ignore case in HTTP, and the lookups here and in the tests use lower case.
      // The cast is needed because tolower is undefined for negative values.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      request.headers[name] = value;
    }
    position = end + 2;
  }
  std::size_t length = 0;
  if (auto it = request.headers.find("content-length"); it != request.headers.end()) {
    length = std::stoul(it->second);
  }
  // The body starts 4 bytes after headerEnd, past the blank line, and part of it may already have
  // come with the headers. With headerEnd at 100 and a length of 38, reading goes on until 142
  // bytes are there.
  while (data.size() < headerEnd + 4 + length) {
    if (!readMore()) break;
  }
  request.body = data.substr(headerEnd + 4, length);
  {
    // Recorded before any answer goes out, so a test that has its response is sure to find the
    // request in requests().
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
  }

  const std::string& path = request.path;
  if (path == "/hello") {
    sendAll(connection, reply(200, "OK", "hello world"));
  } else if (path == "/echo") {
    sendAll(connection, reply(200, "OK", request.body));
  } else if (path == "/bytes") {
    sendAll(connection, reply(200, "OK", std::string("\0\x01\xff\0", 4)));
  } else if (path == "/big") {
    sendAll(connection, reply(200, "OK", std::string(2000, 'b')));
  } else if (path == "/to-file") {
    sendAll(connection, reply(302, "Found", "", "Location: file:///etc/hostname\r\n"));
  } else if (path == "/slow") {
    while (!m_stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } else {
    // "/missing" has no branch of its own and ends up here like any unknown path.
    sendAll(connection, reply(404, "Not Found", "no such page"));
  }
  ::close(connection);
}

int closedPort() {
  int port = 0;
  int fd = bindLoopback(&port);
  ::close(fd);
  return port;
}

}  // namespace verbora::io::testing
