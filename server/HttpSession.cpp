/*
 * Serves one client connection, one request at a time: the head is read and its framing judged,
 * then the body is read, the router produces a Reply, and the answer is written before the next
 * read begins. Each pending operation holds a shared_ptr to the session, which therefore lives
 * until its last handler is gone. Replies are dispatched to the stream's executor before they
 * touch the session, and a stop request is posted there, so the busy and stopping flags need no
 * lock.
 */
#include "server/HttpSession.h"

#include "server/AccountApi.h"
#include "server/Log.h"
#include "server/RequestFraming.h"
#include "server/SessionRegistry.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <array>
#include <cerrno>

#include <sys/sendfile.h>

namespace verbora::server {
namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {

// Set once per request in readRequest and not renewed for the body, so it limits the wait, the
// head and the body together.
constexpr auto kIdleTimeout = std::chrono::seconds(60);
constexpr auto kWriteTimeout = std::chrono::seconds(30);
constexpr std::uint32_t kMaxHeaderBytes = 16 * 1024;
constexpr auto kDrainTimeout = std::chrono::seconds(2);
// The drain deadline starts anew with each read, so this bound is what ends a client that keeps
// sending.
constexpr std::size_t kMaxDrainBytes = 1024 * 1024;

}  // namespace

HttpSession::HttpSession(net::ip::tcp::socket&& socket, Router& router, Metrics& metrics,
                         SessionRegistry& registry, std::size_t maxBodyBytes)
    : m_stream(std::move(socket)),
      m_fileTimer(m_stream.get_executor()),
      m_router(router),
      m_metrics(metrics),
      m_registry(registry),
      m_maxBodyBytes(maxBodyBytes) {
  beast::error_code error;
  // The peer may be gone already; the error_code form then leaves the address empty instead of
  // throwing.
  auto peer = m_stream.socket().remote_endpoint(error);
  if (!error) m_peerAddress = peer.address().to_string();
}

HttpSession::~HttpSession() { m_registry.remove(this); }

void HttpSession::start() {
  // weak_from_this and shared_from_this need a shared_ptr that already owns the session, which is
  // why this is not done in the constructor.
  m_registry.add(this, weak_from_this());
  net::dispatch(m_stream.get_executor(), [self = shared_from_this()] { self->readRequest(); });
}

// A busy session is left to finish: answer() sees m_stopping and gives up keep-alive, so the
// connection closes after the reply.
void HttpSession::stopWhenIdle() {
  net::post(m_stream.get_executor(), [self = shared_from_this()] {
    self->m_stopping = true;
    if (!self->m_busy) self->closeConnection();
  });
}

void HttpSession::readRequest() {
  // Catches a stop that arrived while a keep-alive answer was being written, after answer() had
  // made its decision.
  if (m_stopping) {
    closeConnection();
    return;
  }
  // A parser handles a single message, so each request gets a new one. m_buffer is kept, since it
  // may already hold the start of the next request.
  m_parser.emplace();
  m_parser->body_limit(m_maxBodyBytes);
  m_parser->header_limit(kMaxHeaderBytes);
  m_stream.expires_after(kIdleTimeout);
  m_idleSince.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                    std::memory_order_relaxed);
  // The head first: its framing decides whether the body may be read at all.
  http::async_read_header(
      m_stream, m_buffer, *m_parser,
      [self = shared_from_this()](beast::error_code error, std::size_t) { self->onHeader(error); });
}

void HttpSession::onHeader(beast::error_code error) {
  // Zero means that no wait for a head is going on; readRequest stores the time again.
  m_idleSince.store(0, std::memory_order_relaxed);
  if (error || !m_stream.socket().is_open()) {
    onRead(error);
    return;
  }
  const auto& head = m_parser->get();
  // The header may be spread over several field lines, so their values are collected in order and
  // judged together. The views point into the parser's head.
  std::vector<std::string_view> codings;
  auto [first, last] = head.equal_range(http::field::transfer_encoding);
  for (auto field = first; field != last; ++field) codings.push_back(field->value());
  const Framing framing =
      judgeFraming(codings, head.count(http::field::content_length) > 0, head.version());
  if (framing == Framing::unknownLength || framing == Framing::unsupportedCoding) {
    // This path skips onRead, so it must itself set what answer() and stopWhenIdle() rely on.
    m_busy = true;
    m_requestStarted = std::chrono::steady_clock::now();
    m_requestVersion = 11;
    m_headOnly = false;
    Reply reply;
    reply.route = Route::unknown;
    if (framing == Framing::unknownLength) {
      reply.status = 400;
      reply.body = errorBody(
          "request body length unknown: Transfer-Encoding must end with a single chunked");
    } else {
      reply.status = 501;
      reply.body = errorBody("transfer coding not implemented: only chunked is accepted");
    }
    // Where the body ends is unknown, so nothing after this head is a request.
    answer(std::move(reply), false);
    return;
  }
  http::async_read(
      m_stream, m_buffer, *m_parser,
      [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
}

void HttpSession::onRead(beast::error_code error) {
  // A shutdown may have closed an idle connection after its read finished
  // but before this handler ran; the client has seen the connection close,
  // so the request must not be applied unanswered.
  if (!m_stream.socket().is_open()) return;
  // The client has left or the time ran out, so there is nobody to answer.
  if (error == http::error::end_of_stream || error == net::error::operation_aborted ||
      error == beast::error::timeout || error == net::error::connection_reset ||
      error == net::error::eof) {
    closeConnection();
    return;
  }
  m_busy = true;
  m_requestStarted = std::chrono::steady_clock::now();
  // Stand for a request that could not be parsed; the real values replace them further down.
  m_requestVersion = 11;
  m_headOnly = false;
  if (error) {
    Reply reply;
    reply.route = Route::unknown;
    if (error == http::error::body_limit) {
      reply.status = 413;
      reply.body =
          errorBody("request body larger than " + std::to_string(m_maxBodyBytes) + " bytes");
    } else if (error == http::error::header_limit) {
      reply.status = 431;
      reply.body = errorBody("request headers too large");
    } else {
      reply.status = 400;
      reply.body = errorBody(std::string("malformed HTTP request: ") + error.message());
    }
    // The rest of the stream cannot be trusted to start a new request.
    answer(std::move(reply), false);
    return;
  }
  HttpRequest request = m_parser->release();
  const bool keepAlive = request.keep_alive();
  m_requestVersion = request.version();
  m_headOnly = request.method() == http::verb::head;
  auto executor = m_stream.get_executor();
  // The guard keeps the I/O threads running while a worker holds the request,
  // so a shutdown waits for the answer instead of dropping it.
  auto guard = net::make_work_guard(executor);
  m_router.route(
      request, m_peerAddress,
      [self = shared_from_this(), keepAlive, guard = std::move(guard)](Reply reply) mutable {
        // Copied out first, because the guard moves into the inner handler in the next statement.
        auto executor = guard.get_executor();
        net::dispatch(executor, [self = std::move(self), keepAlive, reply = std::move(reply),
                                 guard = std::move(guard)]() mutable {
          self->answer(std::move(reply), keepAlive);
        });
      });
}

void HttpSession::answer(Reply reply, bool keepAlive) {
  // A stop that came while the request was being handled turns this answer into the last one.
  keepAlive = keepAlive && !m_stopping;
  // The payload and a shared head are views into the reply, so it has to stay in the member until
  // onWritten clears it.
  m_reply = std::move(reply);
  std::string_view payload = m_reply.payload();
  const bool hasBody = statusHasBody(m_reply.status);
  std::string_view head;
  if (m_reply.sharedHead) {
    head = *m_reply.sharedHead;
  } else {
    m_head.clear();
    appendResponseHead(m_head, m_reply.status, hasBody ? m_reply.contentType : std::string_view(),
                       hasBody ? std::optional<std::size_t>(payload.size()) : std::nullopt,
                       m_reply.headers);
    head = m_head;
  }
  // Emptied only after the length went into the head, so HEAD reports the length of the body it
  // leaves out.
  if (!hasBody || m_headOnly) payload = {};

  // Measured from the complete request to just before the write, so a slow client does not add to
  // it.
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - m_requestStarted).count();
  m_metrics.record(m_reply.route, m_reply.status, seconds);
  if (isRequestLogging()) {
    io::log(m_reply.status >= 500 ? io::LogLevel::Error : io::LogLevel::Info, kLogComponent,
            "request",
            {{"route", std::string(routeName(m_reply.route))},
             {"status", std::to_string(m_reply.status)},
             {"bytes", std::to_string(payload.size())},
             {"ms", std::to_string(seconds * 1000.0)}});
  }

  // On this path only the file's bytes are sent, so the file has to hold the head as well. Answers
  // that close the connection, go to an older HTTP version or omit the body need something else
  // and take the ordinary write below.
  if (m_reply.wholeFile && keepAlive && m_requestVersion >= 11 && !m_headOnly) {
    m_fileOffset = 0;
    // The stream's own timeout covers only operations started through m_stream, while
    // sendWholeFile works on the socket directly. m_fileTimer limits the whole transfer instead.
    m_stream.expires_never();
    m_fileTimer.expires_after(kWriteTimeout);
    m_fileTimer.async_wait([self = shared_from_this()](beast::error_code error) {
      if (!error) self->closeConnection();  // aborts the pending wait, which ends the answer
    });
    sendWholeFile();
    return;
  }

  std::string_view tail = responseHeadTail(keepAlive, m_requestVersion);
  // The ending depends on the connection and not on the reply, so it is a buffer of its own and a
  // shared head stays unchanged.
  const std::array<net::const_buffer, 3> buffers = {net::buffer(head.data(), head.size()),
                                                    net::buffer(tail.data(), tail.size()),
                                                    net::buffer(payload.data(), payload.size())};
  m_stream.expires_after(kWriteTimeout);
  net::async_write(m_stream, buffers,
                   [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                     self->onWritten(keepAlive, error);
                   });
}

// Runs again after each wait and goes on from m_fileOffset. If 200,000 of 300,000 bytes went out
// before the socket was full, the next call asks for the remaining 100,000.
void HttpSession::sendWholeFile() {
  const ResponseFile& file = *m_reply.wholeFile;
  auto& socket = m_stream.socket();
  beast::error_code error;
  socket.native_non_blocking(true, error);
  while (!error && m_fileOffset < file.size()) {
    off_t offset = static_cast<off_t>(m_fileOffset);
    ssize_t sent =
        ::sendfile(socket.native_handle(), file.descriptor(), &offset, file.size() - m_fileOffset);
    if (sent > 0) {
      m_fileOffset += static_cast<std::size_t>(sent);
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      socket.async_wait(net::socket_base::wait_write,
                        [self = shared_from_this()](beast::error_code waitError) {
                          if (waitError) {
                            self->m_fileTimer.cancel();
                            self->onWritten(true, waitError);
                          } else {
                            self->sendWholeFile();
                          }
                        });
      return;
    } else {
      // A return of 0 means the file ended before its expected size. The client waits for bytes
      // that will not come, so this counts as a broken connection and closes it.
      error = beast::error_code(sent < 0 ? errno : EPIPE, boost::system::system_category());
    }
  }
  // The cancelled timer's handler receives an error and so leaves the connection open for the next
  // request.
  m_fileTimer.cancel();
  onWritten(true, error);
}

// The one exit of both ways of writing. m_reply is released here, when no pending write refers to
// its memory any more.
void HttpSession::onWritten(bool keepAlive, beast::error_code error) {
  m_busy = false;
  m_reply = {};
  if (error) {
    closeConnection();
    return;
  }
  if (!keepAlive) {
    drainAndClose();
    return;
  }
  readRequest();
}

void HttpSession::drainAndClose() {
  // Closing with unread request bytes makes the kernel reset the connection,
  // which can destroy the answer before the client reads it (a 413 for an
  // oversized body, say). Half-close instead and read what is still coming,
  // up to a bound, until the client closes its side.
  beast::error_code ignored;
  m_stream.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
  m_stream.expires_after(kDrainTimeout);
  m_drainBuffer.resize(16 * 1024);
  // Each round reads at most 16 KiB and starts the next from its handler. After 64 full reads the
  // total is exactly 1 MiB, which is still allowed; the 65th closes the connection.
  m_stream.async_read_some(net::buffer(m_drainBuffer),
                           [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                             self->m_drained += bytes;
                             if (error || self->m_drained > kMaxDrainBytes) {
                               self->closeConnection();
                             } else {
                               self->drainAndClose();
                             }
                           });
}

// Safe to call on a socket that is already closed, as errors are ignored. Closing also ends
// pending operations, whose handlers then let go of the session.
void HttpSession::closeConnection() {
  beast::error_code ignored;
  m_stream.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
  m_stream.socket().close(ignored);
}

}  // namespace verbora::server
