#pragma once
// Accepts TCP connections and hands each to a Session on the next I/O
// thread in turn.
//
// Lives on the first io_context; accept completions run there. stop() may be
// called from any thread.

#include "realtime/server/Session.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <memory>
#include <vector>

namespace verbora::realtime {

class Listener : public std::enable_shared_from_this<Listener> {
 public:
  // Binds and listens at once, so that port() is known before run() starts
  // any thread. Throws boost::system::system_error when the address is taken.
  Listener(std::vector<boost::asio::io_context*> contexts, const boost::asio::ip::tcp::endpoint& endpoint);

  // The bound port (the chosen one when 0 was asked for).
  int port() const { return m_port; }

  // Starts accepting; sessions get `sessionContext`, which must outlive
  // every session.
  void start(SessionContext& sessionContext);

  // Stops accepting; connections already open stay.
  void stop();

 private:
  void acceptNext();

  std::vector<boost::asio::io_context*> m_contexts;
  boost::asio::ip::tcp::acceptor m_acceptor;
  SessionContext* m_sessionContext = nullptr;
  std::size_t m_next = 0;
  int m_port = 0;
};

}  // namespace verbora::realtime
