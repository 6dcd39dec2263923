#pragma once
// Accepts connections and starts an HttpSession for each, handing the
// connections round-robin to the per-thread I/O contexts so that threads do
// not contend for one reactor.
//
// It keeps the open connections below a cap set under the descriptor limit,
// so the server never runs out of descriptors for its own files and
// database: at the cap it first closes connections that sit idle (longest
// idle first) and pauses accepting while every connection is busy. When
// accept fails anyway (the descriptors are shared with the rest of the
// process), it closes idle connections, pauses accepting briefly instead of
// retrying at once, and logs once per interval with the number of failures.
//
// Lives as long as its pending accept or pause (shared ownership); `close`
// may be called from any thread and ends the accept loop.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace verbora::server {

class Metrics;
class Router;
class SessionRegistry;

class Listener : public std::enable_shared_from_this<Listener> {
 public:
  // Takes over a listening acceptor (see openAcceptor); serves at most
  // `maxConnections` at a time.
  Listener(std::vector<boost::asio::io_context*> connectionContexts,
           boost::asio::ip::tcp::acceptor&& acceptor, Router& router, Metrics& metrics,
           SessionRegistry& registry, std::size_t maxBodyBytes, std::size_t maxConnections);

  // Binds and listens on its own strand; throws boost::system::system_error
  // when the address is taken.
  static boost::asio::ip::tcp::acceptor openAcceptor(
      boost::asio::io_context& context, const boost::asio::ip::tcp::endpoint& endpoint);

  // The port actually bound (useful with port 0).
  unsigned short port() const;
  void start();
  void close();

 private:
  void accept();
  void pause(std::chrono::milliseconds duration);
  void onAcceptFailed(const boost::system::error_code& error);

  std::vector<boost::asio::io_context*> m_contexts;
  std::size_t m_next = 0;
  boost::asio::ip::tcp::acceptor m_acceptor;
  boost::asio::steady_timer m_pauseTimer;
  Router& m_router;
  Metrics& m_metrics;
  SessionRegistry& m_registry;
  std::size_t m_maxBodyBytes;
  std::size_t m_maxConnections;
  // Failures since the last log line, and when that line was written.
  std::uint64_t m_unloggedFailures = 0;
  std::chrono::steady_clock::time_point m_lastFailureLog{};
  std::chrono::steady_clock::time_point m_lastCapLog{};
};

// The default cap for a descriptor limit: what is left after the
// descriptors the server keeps for itself (database connections, I/O
// reactors, files being served, logs).
std::size_t defaultMaxConnections(std::uint64_t descriptorLimit, int ioThreads,
                                  int databaseConnections);

// The process's current (soft) descriptor limit.
std::uint64_t descriptorLimit();

}  // namespace verbora::server
