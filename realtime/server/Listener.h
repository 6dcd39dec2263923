#pragma once
// Accepts TCP connections and hands each to a Session on the next I/O
// thread in turn.
//
// Lives on the first io_context; accept completions run there. stop() may be
// called from any thread.
//
// Running out of descriptors must not turn into a busy loop: the listening
// socket stays readable while accept fails with EMFILE, so retrying at once
// spins a core and floods the log. On such an error the listener sheds an
// idle connection if there is one, pauses accepting (50 ms, doubling to
// 1 s while it lasts) and logs once a second with the count of failures.
// At the connection cap a newcomer takes the place of the longest-idle
// connection outside any room, or is refused.

#include "realtime/server/Log.h"
#include "realtime/server/Session.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <memory>
#include <vector>

namespace verbora::realtime {

// Allows one log line per interval for a repeating event, counting the
// occurrences in between. One thread uses it.
class ThrottledLog {
 public:
  explicit ThrottledLog(std::chrono::steady_clock::duration interval) : m_interval(interval) {}
  // Counts one occurrence; returns how many there were since the last line
  // when a line is due now, 0 when it is not.
  long note();

 private:
  std::chrono::steady_clock::duration m_interval;
  std::chrono::steady_clock::time_point m_last{};
  long m_count = 0;
};

class Listener : public std::enable_shared_from_this<Listener> {
 public:
  // Binds and listens at once, so that port() is known before run() starts
  // any thread. Throws boost::system::system_error when the address is taken.
  Listener(std::vector<boost::asio::io_context*> contexts,
           const boost::asio::ip::tcp::endpoint& endpoint);

  // The bound port (the chosen one when 0 was asked for).
  int port() const { return m_port; }

  // Starts accepting at most `maxConnections` at once; sessions get
  // `sessionContext`, which must outlive every session.
  void start(SessionContext& sessionContext, int maxConnections);

  // Stops accepting; connections already open stay.
  void stop();

 private:
  void acceptNext();
  void admit(boost::asio::ip::tcp::socket socket);
  void pauseAfter(const boost::system::error_code& error);

  std::vector<boost::asio::io_context*> m_contexts;
  boost::asio::ip::tcp::acceptor m_acceptor;
  boost::asio::steady_timer m_pauseTimer;
  SessionContext* m_sessionContext = nullptr;
  int m_maxConnections = 1;
  std::size_t m_next = 0;
  int m_port = 0;
  std::chrono::milliseconds m_pause{0};
  ThrottledLog m_acceptFailures{std::chrono::seconds(1)};
  ThrottledLog m_refusals{std::chrono::seconds(1)};
};

}  // namespace verbora::realtime
