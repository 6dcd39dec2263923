// verbora-realtime beside a bare Boost.Beast broadcast server
// (bench-realtime-bare), measured in one run with the same load client:
// rooms of four relaying calls, fan-out latency with 2,500 rooms of four,
// and what idle connections cost.
//
// The load client is written for load, not for the game: plain Beast
// WebSocket clients sharing one io_context per client thread (the game's
// RealtimeClient has an io_context each, three descriptors apiece, which
// caps a test process far below 10,000 connections). Every player sends
// `playerProgress` calls carrying its send time at a fixed rate; a call
// reaches the four players of its room, sender included, and each arrival
// is one delivery with its latency on one clock. The servers run as child
// processes with 4 I/O threads; their CPU time comes from /proc.
//
// So that the client is not the limit, it has 8 threads by default
// (VERBORA_BENCH_CLIENT_THREADS sets another count) and reports its own CPU
// (client_cpu_cores) and how late its timers fire (send_lag_p99_us: a
// client that cannot keep up sends late). bench/realtime/load.sh can pin
// the client and the server to separate cores.

#include <utility>  // before Asio: its coroutine header needs std::exchange

#include "bench/realtime/BenchProcess.h"

#include <benchmark/benchmark.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace verbora::realtime {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr int kPlayersPerRoom = 4;

int clientThreads() {
  static const int threads = [] {
    const char* asked = std::getenv("VERBORA_BENCH_CLIENT_THREADS");
    int count = asked ? std::atoi(asked) : 0;
    return count > 0 ? count : 8;
  }();
  return threads;
}

// CPU seconds this process (the load client) has used so far.
double clientCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::int64_t nowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

enum class Server { verbora, bare };

// One of the two servers as a child process on an ephemeral port.
// The service under load or the bare baseline, with the flags the load needs.
BenchProcess startServer(Server server, int threads) {
  const std::string threadText = std::to_string(threads);
  if (server == Server::bare)
    return BenchProcess("bench-realtime-bare", {"--port", "0", "--threads", threadText});
  // No room-attempt bound: the load client makes 2,500 rooms from one
  // address in a second.
  return BenchProcess("verbora-realtime",
                      {"--port", "0", "--threads", threadText, "--log-rooms", "0",
                       "--max-connections", "15000", "--join-rate", "1e6", "--join-burst", "1e6",
                       "--address-join-rate", "1e7", "--address-join-burst", "1e7"});
}

// What every client of one run shares; counters are touched from every
// client thread.
struct Run {
  std::atomic<int> welcomed{0}, joined{0}, viewed{0}, failed{0};
  std::atomic<bool> measuring{false}, stop{false};
};

// What one client thread measured.
struct ThreadStats {
  std::vector<std::int64_t> latencies;
  std::vector<std::int64_t> sendLags;  // how late each call left its timer
  std::int64_t sent = 0;
};

// The text value, or the number, after `"key":` in a flat frame.
std::string_view valueOf(std::string_view text, std::string_view key) {
  std::string needle = "\"" + std::string(key) + "\":";
  auto at = text.find(needle);
  if (at == std::string_view::npos) return {};
  at += needle.size();
  if (at < text.size() && text[at] == '"') {
    ++at;
    return text.substr(at, text.find('"', at) - at);
  }
  auto end = text.find_first_of(",}", at);
  return text.substr(at, end - at);
}

class LoadClient : public std::enable_shared_from_this<LoadClient> {
 public:
  LoadClient(net::io_context& io, Run& run, ThreadStats& stats)
      : m_socket(io), m_timer(io), m_run(run), m_stats(stats) {}

  void connect(int port) {
    auto self = shared_from_this();
    beast::get_lowest_layer(m_socket).async_connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)),
        [self](beast::error_code error) {
          if (error) return self->fail();
          beast::get_lowest_layer(self->m_socket).socket().set_option(tcp::no_delay(true));
          self->m_socket.async_handshake("127.0.0.1", "/", [self](beast::error_code error) {
            if (error) return self->fail();
            self->read();
            self->send(R"({"type":"hello","version":1,"user_id":"load","nickname":"load"})");
          });
        });
  }
  void enter(const std::string& code, bool create) {
    send(std::string(R"({"type":")") + (create ? "create_room" : "join_room") + R"(","name":")" +
         code + R"(","options":{"max_players":4,"visible":false,"open":true}})");
  }
  void instantiate() { send(R"({"type":"instantiate","prefab":"Player"})"); }
  // Sends a call every `period`, the first after `offset`.
  void startCalls(Clock::duration period, Clock::duration offset) {
    m_period = period;
    m_next = Clock::now() + offset;
    tick();
  }

 private:
  void tick() {
    if (m_run.stop) return;
    m_timer.expires_at(m_next);
    m_timer.async_wait([self = shared_from_this()](beast::error_code error) {
      if (error || self->m_run.stop) return;
      if (self->m_run.measuring)
        self->m_stats.sendLags.push_back(
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - self->m_next)
                .count());
      self->send(R"({"type":"rpc","view_id":)" + std::to_string(self->m_view) +
                 R"(,"method":"playerProgress","arg":")" + std::to_string(nowNanoseconds()) +
                 R"("})");
      if (self->m_run.measuring) ++self->m_stats.sent;
      self->m_next += self->m_period;
      self->tick();
    });
  }

  void send(std::string text) {
    m_queue.push_back(std::move(text));
    if (m_queue.size() == 1) write();
  }
  void write() {
    m_socket.text(true);
    m_socket.async_write(net::buffer(m_queue.front()),
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                           if (error) return self->fail();
                           self->m_queue.pop_front();
                           if (!self->m_queue.empty()) self->write();
                         });
  }
  void read() {
    m_socket.async_read(m_buffer,
                        [self = shared_from_this()](beast::error_code error, std::size_t) {
                          if (error) return self->fail();
                          self->handle(beast::buffers_to_string(self->m_buffer.data()));
                          self->m_buffer.consume(self->m_buffer.size());
                          self->read();
                        });
  }
  void handle(const std::string& text) {
    std::string_view type = valueOf(text, "type");
    if (type == "rpc") {
      if (m_run.measuring)
        m_stats.latencies.push_back(nowNanoseconds() -
                                    std::stoll(std::string(valueOf(text, "arg"))));
    } else if (type == "welcome") {
      ++m_run.welcomed;
    } else if (type == "joined") {
      m_actor = std::atoi(std::string(valueOf(text, "actor")).c_str());
      ++m_run.joined;
    } else if (type == "instantiated") {
      if (std::atoi(std::string(valueOf(text, "owner")).c_str()) == m_actor) {
        m_view = std::atoi(std::string(valueOf(text, "view_id")).c_str());
        ++m_run.viewed;
      }
    }
  }
  void fail() {
    if (m_failed) return;
    m_failed = true;
    if (!m_run.stop) ++m_run.failed;
    m_timer.cancel();
  }

  websocket::stream<beast::tcp_stream> m_socket;
  net::steady_timer m_timer;
  Run& m_run;
  ThreadStats& m_stats;
  beast::flat_buffer m_buffer;
  std::deque<std::string> m_queue;
  int m_actor = 0, m_view = 0;
  bool m_failed = false;
  Clock::duration m_period{};
  Clock::time_point m_next;
};

// Client threads, each running one io_context, and the clients on them.
class LoadClients {
 public:
  explicit LoadClients(Run& run) : m_run(run), m_stats(clientThreads()) {
    for (int i = 0; i < clientThreads(); ++i) {
      m_contexts.push_back(std::make_unique<net::io_context>(1));
      m_guards.push_back(net::make_work_guard(*m_contexts.back()));
    }
    for (auto& context : m_contexts) m_threads.emplace_back([&context] { context->run(); });
  }
  ~LoadClients() {
    m_run.stop = true;
    for (auto& context : m_contexts) context->stop();
    for (auto& thread : m_threads) thread.join();
    m_clients.clear();  // after the threads: their handlers hold clients too
  }
  // Adds `count` clients, spread over the threads, and connects them.
  void connect(int count, int port) {
    for (int i = 0; i < count; ++i) {
      int thread = i % clientThreads();
      auto client = std::make_shared<LoadClient>(*m_contexts[thread], m_run, m_stats[thread]);
      m_clients.push_back(client);
      net::post(*m_contexts[thread], [client, port] { client->connect(port); });
    }
  }
  // Runs `action` for client i on its own thread.
  template <class Action>
  void each(Action action) {
    for (std::size_t i = 0; i < m_clients.size(); ++i) {
      auto client = m_clients[i];
      net::post(*m_contexts[i % clientThreads()], [client, action, i] { action(*client, i); });
    }
  }
  std::vector<ThreadStats>& stats() { return m_stats; }

 private:
  Run& m_run;
  std::vector<std::unique_ptr<net::io_context>> m_contexts;
  std::vector<net::executor_work_guard<net::io_context::executor_type>> m_guards;
  std::vector<std::thread> m_threads;
  std::vector<ThreadStats> m_stats;
  std::vector<std::shared_ptr<LoadClient>> m_clients;
};

bool waitFor(const std::atomic<int>& counter, int target, const Run& run) {
  auto deadline = Clock::now() + std::chrono::seconds(60);
  while (counter < target) {
    if (Clock::now() > deadline || run.failed > 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

const char* nameOf(Server server) {
  return server == Server::verbora ? "verbora-realtime" : "bare Beast";
}

// Rooms of four relaying calls; args: server (0 verbora, 1 bare),
// connections, calls per player per second.
void BM_RelayBesideBaseline(benchmark::State& state) {
  auto server = static_cast<Server>(state.range(0));
  const int connections = static_cast<int>(state.range(1));
  const double rate = static_cast<double>(state.range(2));
  state.SetLabel(nameOf(server));
  BenchProcess process = startServer(server, 4);
  if (process.port() == 0) return state.SkipWithError("server did not start");
  for (auto _ : state) {
    Run run;
    LoadClients clients(run);
    clients.connect(connections, process.port());
    if (!waitFor(run.welcomed, connections, run))
      return state.SkipWithError("connections did not open");
    clients.each([](LoadClient& client, std::size_t i) {
      if (i % kPlayersPerRoom == 0)
        client.enter(std::to_string(100000 + i / kPlayersPerRoom), true);
    });
    if (!waitFor(run.joined, connections / kPlayersPerRoom, run))
      return state.SkipWithError("rooms not made");
    clients.each([](LoadClient& client, std::size_t i) {
      if (i % kPlayersPerRoom != 0)
        client.enter(std::to_string(100000 + i / kPlayersPerRoom), false);
    });
    if (!waitFor(run.joined, connections, run)) return state.SkipWithError("joins did not finish");
    clients.each([](LoadClient& client, std::size_t) { client.instantiate(); });
    if (!waitFor(run.viewed, connections, run)) return state.SkipWithError("objects not made");

    auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    clients.each([period, connections](LoadClient& client, std::size_t i) {
      client.startCalls(period, period * static_cast<long>(i) / connections);
    });
    std::this_thread::sleep_for(std::chrono::seconds(1));  // warm-up
    double cpuBefore = process.cpuSeconds();
    double clientCpuBefore = clientCpuSeconds();
    run.measuring = true;
    auto begin = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    run.measuring = false;
    double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    double cpu = process.cpuSeconds() - cpuBefore;
    double clientCpu = clientCpuSeconds() - clientCpuBefore;
    run.stop = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    std::vector<std::int64_t> all, lags;
    std::int64_t sent = 0;
    for (ThreadStats& each : clients.stats()) {
      all.insert(all.end(), each.latencies.begin(), each.latencies.end());
      lags.insert(lags.end(), each.sendLags.begin(), each.sendLags.end());
      sent += each.sent;
    }
    if (all.empty() || lags.empty()) return state.SkipWithError("nothing delivered");
    std::sort(all.begin(), all.end());
    std::sort(lags.begin(), lags.end());
    auto quantile = [](const std::vector<std::int64_t>& sorted, double q) {
      return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * sorted.size()))] / 1e3;
    };
    auto at = [&](double q) { return quantile(all, q); };
    state.counters["connections"] = connections;
    state.counters["calls_per_s"] = sent / seconds;
    state.counters["deliveries_per_s"] = all.size() / seconds;
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["server_cpu_cores"] = cpu / seconds;
    state.counters["deliveries_per_cpu_s"] = cpu > 0 ? all.size() / cpu : 0;
    state.counters["client_cpu_cores"] = clientCpu / seconds;
    state.counters["send_lag_p99_us"] = quantile(lags, 0.99);
    state.counters["failed"] = run.failed.load();
  }
}
BENCHMARK(BM_RelayBesideBaseline)
    ->ArgNames({"server", "connections", "rate"})
    // Relaying: 250 rooms, each player 20 calls a second (80,000
    // deliveries a second offered), then 40 (160,000, past what either
    // keeps up with on a shared machine).
    ->Args({0, 1000, 20})
    ->Args({1, 1000, 20})
    ->Args({0, 1000, 40})
    ->Args({1, 1000, 40})
    // Fan-out at 100, 1,000 and 2,500 rooms of four, 1 call per player
    // per second: how the cost grows with the rooms, from a nearly idle
    // server (the client's and loopback's own latency) to 10,000
    // connections.
    ->Args({0, 400, 1})
    ->Args({1, 400, 1})
    ->Args({0, 4000, 1})
    ->Args({1, 4000, 1})
    ->Args({0, 10000, 1})
    ->Args({1, 10000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Idle connections on one I/O thread: memory each, and the CPU they cost
// while idle. Args: server, connections.
void BM_IdleBesideBaseline(benchmark::State& state) {
  auto server = static_cast<Server>(state.range(0));
  const int connections = static_cast<int>(state.range(1));
  state.SetLabel(nameOf(server));
  BenchProcess process = startServer(server, 1);
  if (process.port() == 0) return state.SkipWithError("server did not start");
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    long before = process.residentKilobytes();
    Run run;
    LoadClients clients(run);
    clients.connect(connections, process.port());
    if (!waitFor(run.welcomed, connections, run))
      return state.SkipWithError("connections did not open");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    long after = process.residentKilobytes();
    double cpuBefore = process.cpuSeconds();
    auto begin = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    double cpu = (process.cpuSeconds() - cpuBefore) /
                 std::chrono::duration<double>(Clock::now() - begin).count();
    state.counters["connections"] = connections;
    state.counters["bytes_per_connection"] = (after - before) * 1024.0 / connections;
    state.counters["idle_cpu_cores"] = cpu;
  }
}
BENCHMARK(BM_IdleBesideBaseline)
    ->ArgNames({"server", "connections"})
    ->Args({0, 10000})
    ->Args({1, 10000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace verbora::realtime
