#pragma once
// The TCP stream under a session's WebSocket: Beast's tcp_stream with one
// hook that runs before Beast closes or tears down the connection on its
// own (a failed read, a close handshake, a time-out).
//
// Other threads write to an idle session's socket directly (see Session),
// by its descriptor. Once the socket is closed its number can go to the
// next connection accepted on any thread, so those writes must stop before
// the close, not after it; the hook is where the session stops them. Beast
// finds the functions below by argument-dependent lookup and prefers them
// to its own for tcp_stream, which they then call.

#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include <functional>
#include <utility>

namespace verbora::realtime {

class SessionStream : public boost::beast::tcp_stream {
 public:
  using boost::beast::tcp_stream::tcp_stream;

  // Runs before every close that Beast makes. Set once, on the session's
  // thread, before the handshake.
  void onBeforeClose(std::function<void()> hook) { m_beforeClose = std::move(hook); }
  void beforeClose() {
    if (m_beforeClose) m_beforeClose();
  }

 private:
  std::function<void()> m_beforeClose;
};

inline void teardown(boost::beast::role_type role, SessionStream& stream,
                     boost::beast::error_code& error) {
  stream.beforeClose();
  boost::beast::websocket::teardown(role, stream.socket(), error);
}

template <class TeardownHandler>
void async_teardown(boost::beast::role_type role, SessionStream& stream,
                    TeardownHandler&& handler) {
  stream.beforeClose();
  boost::beast::websocket::async_teardown(role, stream.socket(),
                                          std::forward<TeardownHandler>(handler));
}

inline void beast_close_socket(SessionStream& stream) {
  stream.beforeClose();
  boost::beast::close_socket(stream.socket());
}

}  // namespace verbora::realtime
