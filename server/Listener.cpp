#include "server/Listener.h"

#include "server/HttpSession.h"
#include "server/Log.h"
#include "server/Metrics.h"
#include "server/SessionRegistry.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>

namespace verbora::server {
namespace net = boost::asio;

namespace {

// Long enough that a failing accept costs nothing, short enough that a
// client waiting in the backlog hardly notices.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
// At the cap with every connection busy: wait for one to finish.
constexpr auto kCapPause = std::chrono::milliseconds(20);
// At the cap with idle connections closing: their threads close them within
// moments, and only then are their descriptors free.
constexpr auto kShedPause = std::chrono::milliseconds(2);
constexpr auto kLogInterval = std::chrono::seconds(10);

}  // namespace

std::size_t defaultMaxConnections(std::uint64_t limit, int ioThreads, int databaseConnections) {
  // Per reactor an epoll, an eventfd and a timerfd; per database connection
  // its socket or its database, journal and memory-map files; and a margin
  // for pictures being read, the content file, logs and the listener.
  const std::uint64_t reserve = 32 + 3 * static_cast<std::uint64_t>(std::max(1, ioThreads)) +
                                3 * static_cast<std::uint64_t>(std::max(1, databaseConnections));
  if (limit <= reserve + 8) return 8;  // too few descriptors to be useful; serve a handful
  return static_cast<std::size_t>(std::min<std::uint64_t>(limit - reserve, 1'000'000));
}

std::uint64_t descriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1'000'000;
  return limit.rlim_cur;
}

Listener::Listener(std::vector<net::io_context*> connectionContexts,
                   net::ip::tcp::acceptor&& acceptor, Router& router, Metrics& metrics,
                   SessionRegistry& registry, std::size_t maxBodyBytes, std::size_t maxConnections)
    : m_contexts(std::move(connectionContexts)),
      m_acceptor(std::move(acceptor)),
      m_pauseTimer(m_acceptor.get_executor()),
      m_router(router),
      m_metrics(metrics),
      m_registry(registry),
      m_maxBodyBytes(maxBodyBytes),
      m_maxConnections(std::max<std::size_t>(1, maxConnections)) {}

net::ip::tcp::acceptor Listener::openAcceptor(net::io_context& context,
                                              const net::ip::tcp::endpoint& endpoint) {
  net::ip::tcp::acceptor acceptor(net::make_strand(context));
  acceptor.open(endpoint.protocol());
  acceptor.set_option(net::socket_base::reuse_address(true));
  acceptor.bind(endpoint);
  acceptor.listen(net::socket_base::max_listen_connections);
  return acceptor;
}

unsigned short Listener::port() const { return m_acceptor.local_endpoint().port(); }

void Listener::start() {
  net::post(m_acceptor.get_executor(), [self = shared_from_this()] { self->accept(); });
}

void Listener::close() {
  net::post(m_acceptor.get_executor(), [self = shared_from_this()] {
    boost::system::error_code ignored;
    self->m_acceptor.close(ignored);
    self->m_pauseTimer.cancel();
  });
}

void Listener::pause(std::chrono::milliseconds duration) {
  m_pauseTimer.expires_after(duration);
  m_pauseTimer.async_wait([self = shared_from_this()](boost::system::error_code error) {
    if (error || !self->m_acceptor.is_open()) return;
    self->accept();
  });
}

void Listener::onAcceptFailed(const boost::system::error_code& error) {
  m_metrics.count(ServerEvent::acceptFailed);
  ++m_unloggedFailures;
  auto now = std::chrono::steady_clock::now();
  if (now - m_lastFailureLog >= kLogInterval) {
    io::logWarning(kLogComponent, "accept_failed",
                   {{"error", error.message()},
                    {"failures", std::to_string(m_unloggedFailures)},
                    {"open_connections", std::to_string(m_registry.liveCount())},
                    {"pause_ms", std::to_string(kAcceptPause.count())}});
    m_unloggedFailures = 0;
    m_lastFailureLog = now;
  }
  // Descriptors are gone: idle connections give theirs back first, a
  // sixteenth of the cap at a time so a burst does not empty the server.
  m_registry.shedIdle(std::max<std::size_t>(1, m_maxConnections / 16));
}

void Listener::accept() {
  if (!m_acceptor.is_open()) return;
  // Connections asked to close still hold their descriptors until their
  // threads have closed them, so they count against the cap until then.
  if (m_registry.openCount() >= m_maxConnections) {
    std::size_t live = m_registry.liveCount();
    if (live >= m_maxConnections) {
      // Make room in batches, so a flood of new connections does not scan
      // the registry once per connection.
      std::size_t needed = live - m_maxConnections + 1;
      if (m_registry.shedIdle(std::max<std::size_t>({needed, m_maxConnections / 64, 4})) == 0) {
        auto now = std::chrono::steady_clock::now();
        if (now - m_lastCapLog >= kLogInterval) {
          io::logWarning(kLogComponent, "connection_cap_reached",
                         {{"max_connections", std::to_string(m_maxConnections)}});
          m_lastCapLog = now;
        }
        pause(kCapPause);
        return;
      }
    }
    pause(kShedPause);
    return;
  }
  net::io_context& target = *m_contexts[m_next++ % m_contexts.size()];
  m_acceptor.async_accept(
      net::make_strand(target),
      [self = shared_from_this()](boost::system::error_code error, net::ip::tcp::socket socket) {
        if (error == net::error::operation_aborted || !self->m_acceptor.is_open()) return;
        if (error) {
          self->onAcceptFailed(error);
          // Out of descriptors or memory: keep serving the connections already
          // open and try again after a pause; retrying at once would spin. A
          // client that gave up in the backlog is no reason to wait.
          if (error == net::error::no_descriptors || error.value() == ENFILE ||
              error == net::error::no_buffer_space || error == net::error::no_memory) {
            self->pause(kAcceptPause);
          } else {
            self->accept();
          }
          return;
        }
        boost::system::error_code ignored;
        socket.set_option(net::ip::tcp::no_delay(true), ignored);
        std::make_shared<HttpSession>(std::move(socket), self->m_router, self->m_metrics,
                                      self->m_registry, self->m_maxBodyBytes)
            ->start();
        self->accept();
      });
}

}  // namespace verbora::server
