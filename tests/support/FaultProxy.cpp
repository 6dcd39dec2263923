/*
 * An HTTP proxy on a loopback port that passes requests to a local server or spoils them with a
 * chosen fault. acceptLoop() runs on its own thread and starts one thread per connection, giving
 * it the fault settings in force at that moment. serve() reads the request, records its first
 * line, then either acts out the fault or relays the server's answer. The mutex guards the
 * recorded lines, the filter and the thread list; the stopping flag is polled in each wait, so the
 * destructor can join the threads.
 */
#include "tests/support/FaultProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace verbora::testsupport {
namespace {

// Also the granularity of timeouts and delays; a shorter slice notices a stop sooner at the cost
// of more wakeups.
constexpr int kSliceMs = 50;
constexpr std::size_t kMaxHeadBytes = 64 * 1024;
constexpr std::size_t kMaxBodyBytes = 1024 * 1024;

// Waits for `fd` to be readable in short slices so that a stopping proxy
// is noticed; false when stopping or after `timeoutMs`.
bool waitReadable(int fd, const std::atomic<bool>& stopping, int timeoutMs) {
  // Time is counted in whole slices: 10000 ms makes 200 polls. An interrupted poll counts as a
  // full slice.
  for (int waited = 0; waited < timeoutMs && !stopping; waited += kSliceMs) {
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, kSliceMs);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
  return false;
}

bool sendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL turns a peer that has gone into an error return; otherwise SIGPIPE could end
    // the whole test process. Send may take just part of the data, hence the loop.
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string lower(std::string text) {
  // tolower is undefined for negative values, so each character passes through unsigned char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Reads one request: its head (with Connection: close put in place of any
// Connection header) and its body by Content-Length. False when the client
// sent no complete request.
bool readRequest(int fd, const std::atomic<bool>& stopping, std::string& head, std::string& body,
                 std::string& requestLine) {
  std::string data;
  char buffer[8192];
  std::size_t end = std::string::npos;
  // The search covers everything received so far, so a blank line split between two reads is still
  // found.
  while ((end = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxHeadBytes || !waitReadable(fd, stopping, 10000)) return false;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  std::string rawHead = data.substr(0, end);
  // The last read may have gone past the head; those bytes are the beginning of the body.
  body = data.substr(end + 4);
  std::size_t length = 0;
  head.clear();
  std::size_t start = 0;
  bool first = true;
  // The last header line has no line break after it. For "GET / HTTP/1.1\r\nHost: a", 23
  // characters long, the first line stops at 14 and the second at 23; start then becomes 25, which
  // ends the loop.
  while (start <= rawHead.size()) {
    std::size_t stop = rawHead.find("\r\n", start);
    if (stop == std::string::npos) stop = rawHead.size();
    std::string line = rawHead.substr(start, stop - start);
    start = stop + 2;
    if (first) {
      // Cuts off the HTTP version: "GET /a HTTP/1.1" is recorded as "GET /a".
      requestLine = line.substr(0, line.rfind(' '));
      head += line + "\r\n";
      first = false;
      continue;
    }
    const std::string name = lower(line.substr(0, line.find(':')));
    if (name == "content-length")
      length = std::strtoul(line.c_str() + line.find(':') + 1, nullptr, 10);
    if (name == "connection") continue;
    head += line + "\r\n";
  }
  // Makes the server close after its answer. serve() relies on that, since it relays until the end
  // of the stream and doesn't parse the response length.
  head += "Connection: close\r\n\r\n";
  if (length > kMaxBodyBytes) return false;
  while (body.size() < length) {
    if (!waitReadable(fd, stopping, 10000)) return false;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    body.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

std::string answer(int status, const char* reason, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

const char* faultName(Fault fault) {
  switch (fault) {
    case Fault::None:
      return "none";
    case Fault::Delay:
      return "delay";
    case Fault::Hang:
      return "hang";
    case Fault::Reset:
      return "reset";
    case Fault::Status500:
      return "500";
    case Fault::Status503:
      return "503";
    case Fault::Garbage:
      return "garbage";
    case Fault::DropAfterAccept:
      return "drop after accept";
  }
  return "?";
}

FaultProxy::FaultProxy() {
  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname writes back into `address`.
  address.sin_port = 0;
  socklen_t size = sizeof address;
  if (m_listener < 0 ||
      ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_listener, 64) != 0 ||
      ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    // The message is built before close, which could overwrite errno.
    m_unavailable = std::string("cannot listen: ") + std::strerror(errno);
    if (m_listener >= 0) ::close(m_listener);
    m_listener = -1;
    return;
  }
  m_port = ntohs(address.sin_port);
  m_acceptor = std::thread([this] { acceptLoop(); });
}

FaultProxy::~FaultProxy() {
  m_stopping = true;
  // The acceptor ends first: after this no thread is added to the list and nobody polls the
  // listener, so it can be closed.
  if (m_acceptor.joinable()) m_acceptor.join();
  if (m_listener >= 0) ::close(m_listener);
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The threads are moved out and joined without the lock, because serve() takes the same mutex
    // in record() and joining under it could deadlock.
    threads = std::move(m_threads);
  }
  for (std::thread& thread : threads) thread.join();
}

std::string FaultProxy::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(m_port) + "/";
}

void FaultProxy::setFault(Fault fault, std::chrono::milliseconds delay, std::string onlyMatching) {
  // Filter, delay and fault change under one lock, so acceptLoop() can't pair a new fault with an
  // old filter.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_onlyMatching = std::move(onlyMatching);
  m_delayMs = delay.count();
  m_fault = fault;
}

std::vector<std::string> FaultProxy::requestLines() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lines;
}

void FaultProxy::resetCount() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lines.clear();
  m_requests = 0;
}

void FaultProxy::record(const std::string& line) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lines.push_back(line);
  ++m_requests;
}

void FaultProxy::acceptLoop() {
  while (!m_stopping) {
    if (!waitReadable(m_listener, m_stopping, kSliceMs)) continue;
    const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Held while the settings are copied and the thread is added. A later setFault() therefore
    // doesn't alter connections already accepted.
    std::lock_guard<std::mutex> lock(m_mutex);
    const Fault fault = m_fault;
    const auto delay = std::chrono::milliseconds(m_delayMs.load());
    m_threads.emplace_back(
        [this, client, fault, delay, only = m_onlyMatching] { serve(client, fault, delay, only); });
  }
}

void FaultProxy::serve(int client, Fault fault, std::chrono::milliseconds delay,
                       std::string onlyMatching) {
  // With no filter the connection is dropped unread. With one, the request line is needed to
  // decide, so the drop happens in the switch below.
  if (fault == Fault::DropAfterAccept && onlyMatching.empty()) {
    record("(dropped)");
    ::close(client);
    return;
  }
  std::string head, body, line;
  if (!readRequest(client, m_stopping, head, body, line)) {
    ::close(client);
    return;
  }
  record(line);
  // The filter is a plain substring of method and target: "/coins" matches "POST /coins/add".
  // Requests that don't match are relayed normally.
  if (!onlyMatching.empty() && line.find(onlyMatching) == std::string::npos) fault = Fault::None;
  switch (fault) {
    case Fault::Hang:
      // Held open, unanswered, until the client gives up or the proxy stops.
      while (waitReadable(client, m_stopping, 1000 * 3600)) {
        char byte;
        // Further bytes are thrown away; zero or an error means the client has closed.
        if (::recv(client, &byte, 1, 0) <= 0) break;
      }
      ::close(client);
      return;
    case Fault::Reset: {
      // Lingering for zero seconds makes close send a reset instead of the normal orderly end.
      linger hard{1, 0};
      ::setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
      ::close(client);
      return;
    }
    case Fault::Status500:
      sendAll(client,
              answer(500, "Internal Server Error", R"({"status":"error","msg":"fault proxy"})"));
      ::close(client);
      return;
    case Fault::Status503:
      sendAll(client,
              answer(503, "Service Unavailable", R"({"status":"error","msg":"fault proxy"})"));
      ::close(client);
      return;
    case Fault::Garbage:
      // The status, length and JSON content type are valid HTTP; just the body can't be parsed, so
      // the failure appears in the client's decoding.
      sendAll(client, answer(200, "OK", "<html>\x01\x02 not the record you asked for"));
      ::close(client);
      return;
    case Fault::Delay:
      // The delay is rounded up to whole slices: 120 ms sleeps three times, about 150 ms. The
      // request is then relayed as usual.
      for (auto waited = std::chrono::milliseconds(0); waited < delay && !m_stopping;
           waited += std::chrono::milliseconds(kSliceMs)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
      }
      break;
    case Fault::DropAfterAccept:
      ::close(client);
      return;
    case Fault::None:
      break;
  }
  const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The target port is read for each connection, so a change applies to later relays without a new
  // proxy.
  address.sin_port = htons(static_cast<std::uint16_t>(m_target.load()));
  if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // The server is not there: the client sees what it would see without
    // the proxy, a connection that ends without an answer.
    if (server >= 0) ::close(server);
    linger hard{1, 0};
    ::setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(client);
    return;
  }
  if (sendAll(server, head) && sendAll(server, body)) {
    char buffer[16384];
    // The 60 seconds apply to each wait for data, not to the whole answer. Chunks are passed on as
    // they arrive, and either side closing ends the relay.
    while (waitReadable(server, m_stopping, 60000)) {
      const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
      if (n <= 0 || !sendAll(client, std::string(buffer, static_cast<std::size_t>(n)))) break;
    }
  }
  ::close(server);
  ::close(client);
}

}  // namespace verbora::testsupport
