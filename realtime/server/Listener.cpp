#include "realtime/server/Listener.h"

#include "realtime/server/Log.h"

#include <boost/asio/post.hpp>

namespace verbora::realtime {

namespace net = boost::asio;
using net::ip::tcp;

Listener::Listener(std::vector<net::io_context*> contexts, const tcp::endpoint& endpoint)
    : m_contexts(std::move(contexts)), m_acceptor(*m_contexts.front()) {
  m_acceptor.open(endpoint.protocol());
  m_acceptor.set_option(net::socket_base::reuse_address(true));
  m_acceptor.bind(endpoint);
  m_acceptor.listen(net::socket_base::max_listen_connections);
  m_port = m_acceptor.local_endpoint().port();
}

void Listener::start(SessionContext& sessionContext) {
  m_sessionContext = &sessionContext;
  net::post(m_acceptor.get_executor(), [self = shared_from_this()] { self->acceptNext(); });
}

void Listener::stop() {
  net::post(m_acceptor.get_executor(), [self = shared_from_this()] {
    boost::system::error_code ignored;
    self->m_acceptor.close(ignored);
  });
}

void Listener::acceptNext() {
  net::io_context& target = *m_contexts[m_next++ % m_contexts.size()];
  m_acceptor.async_accept(target, [self = shared_from_this()](boost::system::error_code error, tcp::socket socket) {
    if (error == net::error::operation_aborted || !self->m_acceptor.is_open()) return;
    if (!error) {
      boost::system::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      auto session = std::make_shared<Session>(std::move(socket), *self->m_sessionContext);
      if (self->m_sessionContext->sessions.add(session, self->m_sessionContext->settings.maxConnections)) {
        // The session's handlers run on the thread that owns its socket.
        net::post(session->executor(), [session] { session->start(); });
      } else {
        logEvent(LogLevel::warning, "connection_refused", {{"why", "connection limit"}});
      }
    } else {
      logEvent(LogLevel::warning, "accept_failed", {{"error", error.message()}});
    }
    self->acceptNext();
  });
}

}  // namespace verbora::realtime
