// Load on a real verbora-realtime over loopback: rooms of four players each
// relaying remote calls, and the memory an idle connection costs.
//
// The service runs as a child process (the binary beside this one, 4 I/O
// threads); the players are RealtimeClients spread over 5 threads, each
// thread polling its clients in a loop, as many game frames would. Latency
// is from a call's send to its arrival at each player of the room, sender
// included, measured on one clock because both ends live in this process;
// it includes up to one pass of the client poll loop.

#include "bench/realtime/BenchProcess.h"
#include "realtime/client/RealtimeClient.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace verbora::realtime {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kClientThreads = 5;
constexpr int kPlayersPerRoom = 4;

std::int64_t nowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// verbora-realtime as a child process on an ephemeral port.

struct BenchPlayer {
  RealtimeClient client;
  // Stays 0 until the player's own object is reported; set-up waits for a value above 0, since
  // each call is addressed to this view.
  int viewId = 0;
  bool joined = false;
  Clock::time_point nextSend;
};

// Polls `players` until `ready` holds or 30 s pass.
template <class Ready>
bool pollUntil(std::vector<std::unique_ptr<BenchPlayer>>& players, Ready ready) {
  auto deadline = Clock::now() + std::chrono::seconds(30);
  // The condition is tested before the first poll, so one that already holds returns true at once.
  // The deadline is checked between passes.
  while (!ready()) {
    if (Clock::now() > deadline) return false;
    for (auto& player : players) player->client.poll();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// One client thread: its rooms, then paced calls until `stop`.
struct Worker {
  // Each Worker is written by its own thread alone and read by the benchmark after the join, so
  // these fields need no lock.
  std::vector<std::unique_ptr<BenchPlayer>> players;
  std::vector<std::int64_t> latencies;
  std::int64_t received = 0, sent = 0, refused = 0;
  bool ok = true;
};

// Even when set-up fails, the worker must go on to the barrier: the benchmark thread and the other
// workers wait there for it. The failure is carried in worker.ok instead.
void runWorker(Worker& worker, const std::string& url, int firstRoom, int rooms,
               double callsPerSecond, std::barrier<>& ready, std::atomic<bool>& measuring,
               std::atomic<bool>& stop) {
  auto& players = worker.players;
  for (int i = 0; i < rooms * kPlayersPerRoom; ++i) {
    auto player = std::make_unique<BenchPlayer>();
    // The handlers keep this raw pointer. It outlives the move into the vector below because only
    // the unique_ptr moves, not the player it owns.
    BenchPlayer* raw = player.get();
    player->client.handlers.onJoinedRoom = [raw](const Joined&) { raw->joined = true; };
    player->client.handlers.onInstantiated = [raw](const ObjectInfo& object) {
      // Objects of other players can be reported here too; only the one this client owns gives its
      // view id.
      if (object.owner == raw->client.actorNumber()) raw->viewId = object.view_id;
    };
    player->client.handlers.onRpc = [&worker, &measuring](const Rpc& call) {
      // The arrival time decides what counts: a call sent just before the window opens but
      // delivered inside it is included.
      if (!measuring) return;
      worker.latencies.push_back(nowNanoseconds() - std::stoll(call.arg));
      ++worker.received;
    };
    // Counted over the whole run, set-up and warm-up included, unlike sent and received.
    player->client.handlers.onError = [&worker](const Error&) { ++worker.refused; };
    player->client.connect(url, "bench-" + std::to_string(firstRoom) + "-" + std::to_string(i),
                           "bench");
    players.push_back(std::move(player));
  }
  worker.ok = pollUntil(players, [&] {
    return std::all_of(players.begin(), players.end(),
                       [](auto& p) { return p->client.isConnected(); });
  });
  // The first player of each group of four makes the room and must be in it before the other three
  // ask to join. With firstRoom 50, room 2 has the code 100052; player 8 creates it and players 9
  // to 11 join.
  for (int room = 0; room < rooms && worker.ok; ++room) {
    std::string code = std::to_string(100000 + firstRoom + room);
    players[room * kPlayersPerRoom]->client.createRoom(code);
    worker.ok = pollUntil(players, [&] { return players[room * kPlayersPerRoom]->joined; });
    for (int seat = 1; seat < kPlayersPerRoom; ++seat)
      players[room * kPlayersPerRoom + seat]->client.joinRoom(code);
  }
  for (auto& player : players) player->client.instantiate("Player");
  // The short circuit keeps a worker that has already failed from waiting another 30 s.
  worker.ok = worker.ok && pollUntil(players, [&] {
                return std::all_of(players.begin(), players.end(),
                                   [](auto& p) { return p->joined && p->viewId > 0; });
              });
  // Room for 12 s of deliveries, so that the vector need not grow during the 5 s window: 10 calls
  // a second from 200 players to 4 receivers gives 96,000 entries, of which the window should fill
  // about 40,000.
  worker.latencies.reserve(
      static_cast<std::size_t>(callsPerSecond * players.size() * kPlayersPerRoom * 12));
  ready.arrive_and_wait();
  auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / callsPerSecond));
  auto start = Clock::now();
  for (std::size_t i = 0; i < players.size(); ++i) {
    // At 10 calls a second and 200 players the period is 100 ms, so sends start 0.5 ms apart and
    // player 50 begins at 25 ms.
    players[i]->nextSend = start + period * i / players.size();  // spread the sends over one period
  }
  while (!stop) {
    auto now = Clock::now();
    for (auto& player : players) {
      if (now >= player->nextSend) {
        // The argument carries the actual send time, not nextSend, so a call that leaves late does
        // not add its delay to the latency.
        player->client.rpc(player->viewId, "playerProgress", std::to_string(nowNanoseconds()));
        // Advancing from the due time rather than from now keeps the average rate: a late player
        // catches up, one call per pass.
        player->nextSend += period;
        if (measuring) ++worker.sent;
      }
      player->client.poll();
    }
  }
}

void BM_RoomsRelayingCalls(benchmark::State& state) {
  const int connections = static_cast<int>(state.range(0));
  const double callsPerSecond = static_cast<double>(state.range(1));
  BenchProcess service("verbora-realtime", {"--port", "0", "--threads", "4", "--log-rooms", "0",
                                            "--max-connections", "5000"});
  if (!service.started()) return state.SkipWithError("verbora-realtime did not start");
  const int rooms = connections / kPlayersPerRoom;
  for (auto _ : state) {
    std::vector<Worker> workers(kClientThreads);
    // One place more than the workers, for this thread, so the warm-up starts only when every
    // worker has finished set-up.
    std::barrier ready(kClientThreads + 1);
    std::atomic<bool> measuring{false}, stop{false};
    std::vector<std::thread> threads;
    // Both divisions round down: 1000 connections make 250 rooms, 50 per thread, while 1010 would
    // still make 50 per thread. The connections counter therefore reports the number really
    // opened.
    int perThread = rooms / kClientThreads;
    for (int t = 0; t < kClientThreads; ++t) {
      // The first room number keeps the codes of the threads apart: thread 2 starts at room 100
      // and uses 100100 to 100149.
      threads.emplace_back(runWorker, std::ref(workers[t]), service.url(), t * perThread, perThread,
                           callsPerSecond, std::ref(ready), std::ref(measuring), std::ref(stop));
    }
    ready.arrive_and_wait();
    std::this_thread::sleep_for(std::chrono::seconds(1));  // warm up
    measuring = true;
    auto begin = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    measuring = false;
    // The sleep can overrun, so rates are divided by the measured time rather than by 5.
    double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    stop = true;
    // The join has to come before the results are read and before the early return below, as
    // destroying a joinable thread ends the program.
    for (auto& thread : threads) thread.join();

    std::vector<std::int64_t> all;
    std::int64_t received = 0, sent = 0, refused = 0;
    bool ok = true;
    for (auto& worker : workers) {
      all.insert(all.end(), worker.latencies.begin(), worker.latencies.end());
      received += worker.received;
      sent += worker.sent;
      refused += worker.refused;
      ok = ok && worker.ok;
    }
    if (!ok || all.empty()) return state.SkipWithError("set-up did not finish");
    std::sort(all.begin(), all.end());
    auto at = [&](double q) {
      // Picks by rank from the sorted list: of 1000 samples, 0.99 takes index 990. The list must
      // not be empty, which the check above ensures.
      return all[std::min(all.size() - 1, static_cast<std::size_t>(q * all.size()))] / 1e3;
    };
    state.counters["connections"] = perThread * kClientThreads * kPlayersPerRoom;
    state.counters["calls_sent_per_s"] = sent / seconds;
    state.counters["deliveries_per_s"] = received / seconds;
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = all.back() / 1e3;
    state.counters["refused"] = static_cast<double>(refused);
  }
}
// At 1000 connections these rates offer 40,000, 100,000 and 200,000 deliveries a second, four for
// each call.
BENCHMARK(BM_RoomsRelayingCalls)
    ->Args({1000, 10})
    ->Args({1000, 25})
    ->Args({1000, 50})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_IdleConnectionMemory(benchmark::State& state) {
  const int connections = static_cast<int>(state.range(0));
  BenchProcess service("verbora-realtime", {"--port", "0", "--threads", "4", "--log-rooms", "0",
                                            "--max-connections", "5000"});
  if (!service.started()) return state.SkipWithError("verbora-realtime did not start");
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    long before = service.residentKilobytes();
    std::vector<std::unique_ptr<BenchPlayer>> players;
    for (int i = 0; i < connections; ++i) {
      players.push_back(std::make_unique<BenchPlayer>());
      players.back()->client.connect(service.url(), "idle-" + std::to_string(i), "idle");
    }
    bool ok = pollUntil(players, [&] {
      return std::all_of(players.begin(), players.end(),
                         [](auto& p) { return p->client.isConnected(); });
    });
    if (!ok) return state.SkipWithError("connections did not open");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Read while the players are still alive, since their connections are what is being measured.
    long after = service.residentKilobytes();
    state.counters["rss_before_kib"] = static_cast<double>(before);
    state.counters["rss_after_kib"] = static_cast<double>(after);
    state.counters["bytes_per_connection"] = (after - before) * 1024.0 / connections;
  }
}
BENCHMARK(BM_IdleConnectionMemory)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace verbora::realtime
