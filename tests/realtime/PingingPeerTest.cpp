// A peer that sends WebSocket pings of its own. The server writes batches
// of raw frames; once a peer pings, Beast's pong must never land inside a
// batch, so the peer's frames go through Beast one by one. This peer pings
// all the time and must still read every frame whole.

#include "realtime/protocol/Codec.h"
#include "tests/realtime/TestSupport.h"

#include <utility>  // before Asio: its coroutine header needs std::exchange

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace verbora::realtime::test {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

TEST(PingingPeerTest, APeerThatPingsReadsEveryFrameWhole) {
  RealtimeProcess server({"--rate", "100000", "--rate-burst", "100000"});
  net::io_context io;
  websocket::stream<beast::tcp_stream> socket(io);
  net::ip::tcp::resolver resolver(io);
  beast::get_lowest_layer(socket).connect(
      resolver.resolve("127.0.0.1", std::to_string(server.port())));
  socket.handshake("127.0.0.1", "/");
  // Beast pings after half of this without a read: several times a second.
  websocket::stream_base::timeout timeout =
      websocket::stream_base::timeout::suggested(beast::role_type::client);
  timeout.idle_timeout = std::chrono::milliseconds(200);
  timeout.keep_alive_pings = true;
  socket.set_option(timeout);

  std::vector<std::string> frames;
  beast::flat_buffer buffer;
  std::function<void()> readNext = [&] {
    socket.async_read(buffer, [&](beast::error_code error, std::size_t) {
      if (error) return;
      frames.push_back(beast::buffers_to_string(buffer.data()));
      buffer.consume(buffer.size());
      readNext();
    });
  };
  readNext();
  auto send = [&](const std::string& text) {
    socket.text(true);
    bool done = false;
    socket.async_write(net::buffer(text), [&](beast::error_code, std::size_t) { done = true; });
    while (!done) io.run_one_for(std::chrono::milliseconds(50));
  };
  auto runFor = [&](std::chrono::milliseconds span) {
    auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) io.run_for(std::chrono::milliseconds(10));
  };

  send(R"({"type":"hello","version":1,"user_id":"pinger","nickname":"Pip"})");
  runFor(std::chrono::milliseconds(600));  // long enough for pings to go out
  send(R"({"type":"create_room","name":"515151"})");
  send(R"({"type":"instantiate","prefab":"Player"})");
  runFor(std::chrono::milliseconds(200));
  constexpr int kCalls = 300;
  const std::string padding(3000, 'p');
  for (int i = 0; i < kCalls; ++i) {
    send(R"({"type":"rpc","view_id":1001,"method":"playerProgress","arg":")" + std::to_string(i) +
         padding + "\"}");
  }
  auto deadline = std::chrono::steady_clock::now() + kWatchdog;
  auto calls = [&] {
    return std::count_if(frames.begin(), frames.end(),
                         [](const std::string& f) { return f.starts_with(R"({"type":"rpc")"); });
  };
  while (calls() < kCalls && std::chrono::steady_clock::now() < deadline)
    io.run_for(std::chrono::milliseconds(20));
  ASSERT_EQ(calls(), kCalls);
  int next = 0;
  for (const std::string& frame : frames) {
    std::string error;
    ASSERT_TRUE(decodeFrame(frame, &error)) << error << ": " << frame.substr(0, 80);
    if (!frame.starts_with(R"({"type":"rpc")")) continue;
    EXPECT_NE(frame.find(R"("arg":")" + std::to_string(next++) + padding), std::string::npos);
  }
}

}  // namespace
}  // namespace verbora::realtime::test
