#include "server/Listener.h"

#include "server/HttpSession.h"
#include "server/Log.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

namespace verbora::server {
namespace net = boost::asio;

Listener::Listener(std::vector<net::io_context*> connectionContexts, net::ip::tcp::acceptor&& acceptor, Router& router,
                   Metrics& metrics, SessionRegistry& registry, std::size_t maxBodyBytes)
    : m_contexts(std::move(connectionContexts)),
      m_acceptor(std::move(acceptor)),
      m_router(router),
      m_metrics(metrics),
      m_registry(registry),
      m_maxBodyBytes(maxBodyBytes) {}

net::ip::tcp::acceptor Listener::openAcceptor(net::io_context& context, const net::ip::tcp::endpoint& endpoint) {
  net::ip::tcp::acceptor acceptor(net::make_strand(context));
  acceptor.open(endpoint.protocol());
  acceptor.set_option(net::socket_base::reuse_address(true));
  acceptor.bind(endpoint);
  acceptor.listen(net::socket_base::max_listen_connections);
  return acceptor;
}

unsigned short Listener::port() const { return m_acceptor.local_endpoint().port(); }

void Listener::start() { accept(); }

void Listener::close() {
  net::post(m_acceptor.get_executor(), [self = shared_from_this()] {
    boost::system::error_code ignored;
    self->m_acceptor.close(ignored);
  });
}

void Listener::accept() {
  net::io_context& target = *m_contexts[m_next++ % m_contexts.size()];
  m_acceptor.async_accept(net::make_strand(target), [self = shared_from_this()](
                                                           boost::system::error_code error, net::ip::tcp::socket socket) {
    if (error == net::error::operation_aborted || !self->m_acceptor.is_open()) return;
    if (error) {
      // Out of descriptors, say: keep serving the connections already open.
      logEvent(LogLevel::warning, "accept_failed", {{"error", error.message()}});
    } else {
      boost::system::error_code ignored;
      socket.set_option(net::ip::tcp::no_delay(true), ignored);
      std::make_shared<HttpSession>(std::move(socket), self->m_router, self->m_metrics, self->m_registry,
                                    self->m_maxBodyBytes)
          ->start();
    }
    self->accept();
  });
}

}  // namespace verbora::server
