#pragma once
// One HTTP/1.1 connection: reads a request, has the Router answer it, writes
// the answer, and repeats while the client keeps the connection alive.
// Answers go out as one gathered write of head and body, without copying a
// shared body or a prebuilt head.
//
// The session owns itself through the shared pointers its pending handlers
// hold and runs on its own strand, so exactly one read or write is in flight
// and its members are touched by one thread at a time. A worker thread that
// answers a request posts the Reply back to the strand. `stopWhenIdle` may be
// called from any thread: an idle connection closes at once, a busy one
// after its answer has been written.

#include "server/Reply.h"
#include "server/Router.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace verbora::server {

class SessionRegistry;

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(boost::asio::ip::tcp::socket&& socket, Router& router, Metrics& metrics,
              SessionRegistry& registry, std::size_t maxBodyBytes);
  ~HttpSession();

  // Starts reading; call once, right after construction.
  void start();
  // Closes the connection once no request is being answered.
  void stopWhenIdle();
  // When the connection began waiting for its next request (steady clock,
  // nanoseconds); 0 while a request is being read or answered. Any thread.
  std::int64_t idleSince() const { return m_idleSince.load(std::memory_order_relaxed); }

 private:
  void readRequest();
  void onHeader(boost::beast::error_code error);
  void onRead(boost::beast::error_code error);
  void answer(Reply reply, bool keepAlive);
  void sendWholeFile();
  void onWritten(bool keepAlive, boost::beast::error_code error);
  void drainAndClose();
  void closeConnection();

  boost::beast::tcp_stream m_stream;
  boost::beast::flat_buffer m_buffer;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
  Reply m_reply;       // kept alive while it is written
  std::string m_head;  // the head built for m_reply unless it brings its own; capacity reused
  unsigned m_requestVersion = 11;
  bool m_headOnly = false;       // a HEAD request: the answer's head without its body
  std::size_t m_fileOffset = 0;  // bytes of m_reply.wholeFile already sent
  boost::asio::steady_timer
      m_fileTimer;  // bounds a sendfile(2) answer, which the stream's timer does not see
  Router& m_router;
  Metrics& m_metrics;
  SessionRegistry& m_registry;
  std::size_t m_maxBodyBytes;
  std::string m_peerAddress;  // the client's address, for per-address limits
  std::chrono::steady_clock::time_point m_requestStarted;
  std::vector<char> m_drainBuffer;
  std::size_t m_drained = 0;
  std::atomic<std::int64_t> m_idleSince{0};
  bool m_busy = false;
  bool m_stopping = false;
};

}  // namespace verbora::server
