#pragma once
// Accepts connections and starts an HttpSession for each, handing the
// connections round-robin to the per-thread I/O contexts so that threads do
// not contend for one reactor.
// Lives as long as its pending accept (shared ownership); `close` may be
// called from any thread and ends the accept loop.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <memory>
#include <vector>

namespace verbora::server {

class Metrics;
class Router;
class SessionRegistry;

class Listener : public std::enable_shared_from_this<Listener> {
 public:
  // Takes over a listening acceptor (see openAcceptor).
  Listener(std::vector<boost::asio::io_context*> connectionContexts, boost::asio::ip::tcp::acceptor&& acceptor,
           Router& router, Metrics& metrics, SessionRegistry& registry, std::size_t maxBodyBytes);

  // Binds and listens on its own strand; throws boost::system::system_error
  // when the address is taken.
  static boost::asio::ip::tcp::acceptor openAcceptor(boost::asio::io_context& context,
                                                     const boost::asio::ip::tcp::endpoint& endpoint);

  // The port actually bound (useful with port 0).
  unsigned short port() const;
  void start();
  void close();

 private:
  void accept();

  std::vector<boost::asio::io_context*> m_contexts;
  std::size_t m_next = 0;
  boost::asio::ip::tcp::acceptor m_acceptor;
  Router& m_router;
  Metrics& m_metrics;
  SessionRegistry& m_registry;
  std::size_t m_maxBodyBytes;
};

}  // namespace verbora::server
