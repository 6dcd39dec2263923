// A room's fan-out is written by whichever thread relays the call, straight
// to each member's socket while it is idle, and by the member's own thread
// once the socket fills. Every member must still see one order, and a frame
// cut short by a full socket must reach the peer whole.

#include "realtime/protocol/Codec.h"
#include "tests/realtime/TestSupport.h"

#include <utility>  // before Asio: its coroutine header needs std::exchange

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace verbora::realtime::test {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

TEST(FanOutTest, FourMembersSendingAtOnceAllSeeOneOrder) {
  // Enough I/O threads that the members are spread over several.
  RealtimeProcess server({"--threads", "4", "--rate", "100000", "--rate-burst", "100000"});
  std::vector<std::unique_ptr<Player>> players;
  std::vector<Player*> all;
  std::vector<int> views;
  for (const char* name : {"Ann", "Bob", "Cid", "Dee"}) {
    players.push_back(std::make_unique<Player>(server.url(), name));
    all.push_back(players.back().get());
    if (players.size() == 1) {
      createRoom(*players.back(), "737373");
    } else {
      joinRoom(*players.back(), "737373");
    }
    views.push_back(makeObject(*players.back()));
  }
  std::vector<std::size_t> from;
  for (Player* each : all) from.push_back(each->events.size());

  constexpr std::size_t kCalls = 250;
  for (std::size_t i = 0; i < kCalls; ++i) {
    for (std::size_t p = 0; p < all.size(); ++p)
      all[p]->client.rpc(views[p], "playerProgress", std::to_string(i));
  }
  const std::size_t total = kCalls * all.size();
  ASSERT_TRUE(waitAll(
      all,
      [&] {
        for (std::size_t p = 0; p < all.size(); ++p) {
          if (all[p]->eventsFrom(from[p], "rpc").size() < total) return false;
        }
        return true;
      },
      "every call reaches every member"));
  std::vector<std::string> first = all[0]->eventsFrom(from[0], "rpc");
  ASSERT_EQ(first.size(), total);
  for (std::size_t p = 1; p < all.size(); ++p) EXPECT_EQ(all[p]->eventsFrom(from[p], "rpc"), first);
  // And each sender's calls arrive in the order it sent them.
  for (std::size_t p = 0; p < all.size(); ++p) {
    std::string suffix = " from=" + std::to_string(p + 1);
    std::size_t next = 0;
    for (const std::string& call : first) {
      if (!call.ends_with(suffix)) continue;
      EXPECT_EQ(call, "rpc " + std::to_string(views[p]) + " playerProgress " +
                          std::to_string(next++) + suffix);
    }
    EXPECT_EQ(next, kCalls);
  }
}

TEST(FanOutTest, APeerThatPausesReadingGetsEveryLargeFrameWhole) {
  // The queue bounds well above what is sent: the peer pauses, it is not slow.
  RealtimeProcess server({"--rate", "100000", "--rate-burst", "100000", "--max-queued-bytes",
                          "33554432", "--max-queued-frames", "100000"});
  net::io_context io;
  websocket::stream<beast::tcp_stream> socket(io);
  net::ip::tcp::socket& raw = beast::get_lowest_layer(socket).socket();
  raw.open(net::ip::tcp::v4());
  // A small receive window, so that the server's writes soon find the
  // socket full and a frame is cut short partway.
  raw.set_option(net::socket_base::receive_buffer_size(8192));
  raw.connect({net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port())});
  socket.handshake("127.0.0.1", "/");
  socket.text(true);
  beast::flat_buffer buffer;
  auto readUntil = [&](const std::string& type) {
    for (int i = 0; i < 20; ++i) {
      buffer.consume(buffer.size());
      socket.read(buffer);
      if (beast::buffers_to_string(buffer.data()).starts_with(R"({"type":")" + type + "\""))
        return true;
    }
    return false;
  };
  socket.write(
      net::buffer(std::string(R"({"type":"hello","version":1,"user_id":"u","nickname":"Pat"})")));
  socket.write(net::buffer(std::string(R"({"type":"create_room","name":"828282"})")));
  ASSERT_TRUE(readUntil("joined"));
  socket.write(net::buffer(std::string(R"({"type":"instantiate","prefab":"Player"})")));
  ASSERT_TRUE(readUntil("instantiated"));

  // Every call comes back to its sender; nothing is read while they go out.
  constexpr int kCalls = 400;
  const std::string padding(32 * 1024, 'p');
  for (int i = 0; i < kCalls; ++i) {
    socket.write(net::buffer(R"({"type":"rpc","view_id":1001,"method":"playerProgress","arg":")" +
                             std::to_string(i) + padding + "\"}"));
  }
  // A cut frame written again whole, or its rest lost or put behind a later
  // frame, breaks the stream: Beast fails the read or the text is wrong.
  for (int i = 0; i < kCalls; ++i) {
    buffer.consume(buffer.size());
    beast::error_code error;
    socket.read(buffer, error);
    ASSERT_FALSE(error) << "frame " << i << ": " << error.message();
    std::string frame = beast::buffers_to_string(buffer.data());
    std::string decodeError;
    ASSERT_TRUE(decodeFrame(frame, &decodeError)) << decodeError;
    ASSERT_NE(frame.find(R"("arg":")" + std::to_string(i) + padding + "\""), std::string::npos)
        << "frame " << i << " out of place: " << frame.substr(0, 80);
  }
}

}  // namespace
}  // namespace verbora::realtime::test
