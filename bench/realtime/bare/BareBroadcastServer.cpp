// The baseline for the realtime load benchmark: a bare Boost.Beast
// WebSocket room-broadcast server, written the way Beast's own multi-thread
// chat example is (a session per connection with a queue and one write in
// flight, rooms as lists of sessions under a lock), with none of
// verbora-realtime's checks, limits, cache or ordering guarantees.
//
// It speaks just enough of the realtime protocol for the same load client:
// "hello" gets "welcome", "create_room"/"join_room" put the connection in a
// room and get "joined", "instantiate" gets "instantiated", and an "rpc" is
// sent verbatim to every member of the room, the sender included.
// Prints "listening port=N" once it accepts; exits on SIGTERM.
//   bench-realtime-bare [--port N] [--threads N]

#include <utility>  // before Asio: its coroutine header needs std::exchange

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {

class Session;

struct Room {
  std::mutex mutex;
  std::vector<std::weak_ptr<Session>> members;
};

std::mutex g_roomsMutex;
std::map<std::string, std::shared_ptr<Room>> g_rooms;

// The text value of `key` in a flat JSON object, without unescaping.
std::string field(const std::string& text, const char* key) {
  std::string needle = std::string("\"") + key + "\":\"";
  auto at = text.find(needle);
  if (at == std::string::npos) return {};
  at += needle.size();
  return text.substr(at, text.find('"', at) - at);
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  explicit Session(tcp::socket socket) : m_socket(std::move(socket)) {}

  net::any_io_executor executor() { return m_socket.get_executor(); }

  void start() {
    m_socket.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    m_socket.async_accept([self = shared_from_this()](beast::error_code error) {
      if (!error) self->read();
    });
  }

  void send(std::shared_ptr<const std::string> frame) {
    net::post(m_socket.get_executor(), [self = shared_from_this(), frame = std::move(frame)] {
      self->m_queue.push_back(frame);
      if (self->m_queue.size() == 1) self->write();
    });
  }

 private:
  void read() {
    m_socket.async_read(m_buffer,
                        [self = shared_from_this()](beast::error_code error, std::size_t) {
                          if (error) return self->leave();
                          std::string text = beast::buffers_to_string(self->m_buffer.data());
                          self->m_buffer.consume(self->m_buffer.size());
                          self->handle(text);
                          self->read();
                        });
  }

  void handle(const std::string& text) {
    std::string type = field(text, "type");
    if (type == "rpc") {
      auto frame = std::make_shared<const std::string>(text);
      std::vector<std::shared_ptr<Session>> members;
      if (auto room = m_room.lock()) {
        std::lock_guard lock(room->mutex);
        for (auto& weak : room->members) {
          if (auto member = weak.lock()) member->send(frame);
        }
      }
    } else if (type == "hello") {
      send(std::make_shared<const std::string>(R"({"type":"welcome","version":1})"));
    } else if (type == "create_room" || type == "join_room") {
      std::string name = field(text, "name");
      std::shared_ptr<Room> room;
      {
        std::lock_guard lock(g_roomsMutex);
        auto& slot = g_rooms[name];
        if (!slot) slot = std::make_shared<Room>();
        room = slot;
      }
      {
        std::lock_guard lock(room->mutex);
        room->members.push_back(weak_from_this());
        m_actor = static_cast<int>(room->members.size());
      }
      m_room = room;
      send(std::make_shared<const std::string>(
          R"({"type":"joined","name":")" + name + R"(","actor":)" + std::to_string(m_actor) +
          R"(,"master":1,"max_players":4,"players":[],"objects":[]})"));
    } else if (type == "instantiate") {
      int view = m_actor * 1000 + 1;
      send(std::make_shared<const std::string>(
          R"({"type":"instantiated","view_id":)" + std::to_string(view) +
          R"(,"prefab":"Player","owner":)" + std::to_string(m_actor) + "}"));
    }
  }

  void write() {
    m_socket.text(true);
    m_socket.async_write(net::buffer(*m_queue.front()),
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                           if (error) return;
                           self->m_queue.pop_front();
                           if (!self->m_queue.empty()) self->write();
                         });
  }

  void leave() {
    auto room = m_room.lock();
    if (!room) return;
    std::lock_guard lock(room->mutex);
    std::erase_if(room->members, [&](const std::weak_ptr<Session>& weak) {
      return weak.lock().get() == this || weak.expired();
    });
  }

  websocket::stream<beast::tcp_stream> m_socket;
  beast::flat_buffer m_buffer;
  std::deque<std::shared_ptr<const std::string>> m_queue;
  std::weak_ptr<Room> m_room;
  int m_actor = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int port = 0, threads = 4;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--port") == 0) port = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--threads") == 0) threads = std::max(1, std::atoi(argv[i + 1]));
  }
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::unique_ptr<net::io_context>> contexts;
  for (int i = 0; i < threads; ++i) contexts.push_back(std::make_unique<net::io_context>(1));
  tcp::acceptor acceptor(*contexts[0], tcp::endpoint(net::ip::make_address("127.0.0.1"),
                                                     static_cast<unsigned short>(port)));
  acceptor.listen(net::socket_base::max_listen_connections);
  std::size_t next = 0;
  std::function<void()> acceptNext = [&] {
    net::io_context& target = *contexts[next++ % contexts.size()];
    acceptor.async_accept(target, [&](beast::error_code error, tcp::socket socket) {
      if (!error) {
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        auto session = std::make_shared<Session>(std::move(socket));
        net::post(session->executor(), [session] { session->start(); });
      }
      acceptNext();
    });
  };
  acceptNext();
  net::signal_set signals(*contexts[0], SIGTERM, SIGINT);
  signals.async_wait([&](beast::error_code, int) {
    for (auto& context : contexts) context->stop();
  });
  std::printf("listening port=%d\n", acceptor.local_endpoint().port());
  std::fflush(stdout);
  std::vector<std::thread> workers;
  for (auto& context : contexts) {
    workers.emplace_back([&context] {
      auto guard = net::make_work_guard(*context);
      context->run();
    });
  }
  for (auto& worker : workers) worker.join();
  return 0;
}
