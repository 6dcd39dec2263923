#include "realtime/server/Listener.h"

#include "realtime/server/Log.h"

#include <boost/asio/post.hpp>

namespace verbora::realtime {

namespace net = boost::asio;
using net::ip::tcp;

namespace {

constexpr auto kFirstPause = std::chrono::milliseconds(50);
constexpr auto kLongestPause = std::chrono::milliseconds(1000);
constexpr auto kAfterShed = std::chrono::milliseconds(5);

// Errors that say the process or the system is out of something an accept
// needs; accepting again at once would fail the same way.
bool isExhaustion(const boost::system::error_code& error) {
  // Compared as Asio's error values: comparing categories directly trips
  // the sanitizer's type check on Boost's header-only categories.
  return error == net::error::no_descriptors || error == net::error::no_buffer_space ||
         error == net::error::no_memory ||
         error == boost::system::errc::too_many_files_open_in_system;
}

}  // namespace

long ThrottledLog::note() {
  ++m_count;
  auto now = std::chrono::steady_clock::now();
  if (m_last != std::chrono::steady_clock::time_point{} && now - m_last < m_interval) return 0;
  m_last = now;
  long count = m_count;
  m_count = 0;
  return count;
}

Listener::Listener(std::vector<net::io_context*> contexts, const tcp::endpoint& endpoint)
    : m_contexts(std::move(contexts)),
      m_acceptor(*m_contexts.front()),
      m_pauseTimer(*m_contexts.front()) {
  m_acceptor.open(endpoint.protocol());
  m_acceptor.set_option(net::socket_base::reuse_address(true));
  m_acceptor.bind(endpoint);
  m_acceptor.listen(net::socket_base::max_listen_connections);
  m_port = m_acceptor.local_endpoint().port();
}

void Listener::start(SessionContext& sessionContext, int maxConnections) {
  m_sessionContext = &sessionContext;
  m_maxConnections = maxConnections;
  net::post(m_acceptor.get_executor(), [self = shared_from_this()] { self->acceptNext(); });
}

void Listener::stop() {
  net::post(m_acceptor.get_executor(), [self = shared_from_this()] {
    boost::system::error_code ignored;
    self->m_acceptor.close(ignored);
    self->m_pauseTimer.cancel();
  });
}

void Listener::acceptNext() {
  net::io_context& target = *m_contexts[m_next++ % m_contexts.size()];
  m_acceptor.async_accept(
      target, [self = shared_from_this()](boost::system::error_code error, tcp::socket socket) {
        if (error == net::error::operation_aborted || !self->m_acceptor.is_open()) return;
        if (error) return self->pauseAfter(error);
        self->m_pause = std::chrono::milliseconds(0);
        self->admit(std::move(socket));
        self->acceptNext();
      });
}

void Listener::admit(tcp::socket socket) {
  boost::system::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  SessionContext& context = *m_sessionContext;
  auto session = std::make_shared<Session>(std::move(socket), context);
  auto idleFor = std::chrono::seconds(context.settings.shedIdleSeconds);
  bool added =
      context.sessions.add(session, m_maxConnections) ||
      (context.sessions.shedIdlest(idleFor) && context.sessions.add(session, m_maxConnections));
  if (added) {
    // The session's handlers run on the thread that owns its socket.
    net::post(session->executor(), [session] { session->start(); });
  } else {
    // The refused session closes its socket when it goes out of scope here.
    if (long count = m_refusals.note()) {
      io::logWarning(kLogComponent, "connection_refused",
                     {{"why", "connection limit"}, {"count", std::to_string(count)}});
    }
  }
}

void Listener::pauseAfter(const boost::system::error_code& error) {
  if (!isExhaustion(error)) {
    if (long count = m_acceptFailures.note()) {
      io::logWarning(kLogComponent, "accept_failed",
                     {{"error", error.message()}, {"count", std::to_string(count)}});
    }
    return acceptNext();
  }
  // An idle connection gives its descriptor to the next newcomer, which
  // can then be accepted after a short pause; with none to shed the pause
  // grows while the shortage lasts.
  bool shed = m_sessionContext->sessions.shedIdlest(
      std::chrono::seconds(m_sessionContext->settings.shedIdleSeconds));
  if (shed) {
    m_pause = kAfterShed;
  } else {
    m_pause = m_pause < kFirstPause ? kFirstPause : std::min(m_pause * 2, kLongestPause);
  }
  if (long count = m_acceptFailures.note()) {
    io::logWarning(kLogComponent, "accept_paused",
                   {{"error", error.message()},
                    {"pause_ms", std::to_string(m_pause.count())},
                    {"count", std::to_string(count)}});
  }
  m_pauseTimer.expires_after(m_pause);
  m_pauseTimer.async_wait([self = shared_from_this()](boost::system::error_code waited) {
    if (waited || !self->m_acceptor.is_open()) return;
    self->acceptNext();
  });
}

}  // namespace verbora::realtime
