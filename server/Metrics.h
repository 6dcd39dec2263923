#pragma once
// Request counters and latency histograms, written in the Prometheus text
// format for /metrics.
//
// Routes are a fixed set and statuses a fixed list of buckets, so recording
// is a few relaxed atomic additions with no lock and no allocation. The
// counters are split into shards on cache lines of their own and each
// thread adds to its own shard, so I/O threads never contend for a line;
// rendering sums the shards. Any thread may record or render; a rendering
// taken during updates may be a few requests behind, which a scrape
// tolerates.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace verbora::server {

enum class Route {
  account,
  leaderboard,
  updateCoins,
  buyStickers,
  getPowers,
  postPowers,
  content,
  remoteConfig,
  image,
  houseAd,
  health,
  metrics,
  dictionary,
  dictionaryAudio,
  unknown,
};
inline constexpr int kRouteCount = static_cast<int>(Route::unknown) + 1;

// The route's label in metrics and logs.
std::string_view routeName(Route route);

// Events outside any one request, each rendered as its own counter.
enum class ServerEvent {
  acceptFailed,         // accept(2) failed (out of descriptors, say)
  connectionShed,       // an idle connection closed to make room
  registrationLimited,  // a registration refused with 429
  writeLimited,         // a write refused with 429
};
inline constexpr int kServerEventCount = static_cast<int>(ServerEvent::writeLimited) + 1;

class Metrics {
 public:
  // Counts one finished request.
  void record(Route route, int status, double seconds);
  // Counts one server event.
  void count(ServerEvent event) {
    m_events[static_cast<int>(event)].fetch_add(1, std::memory_order_relaxed);
  }
  // Open connections, kept by the connection registry.
  void connectionOpened() { m_openConnections.fetch_add(1, std::memory_order_relaxed); }
  void connectionClosed() { m_openConnections.fetch_sub(1, std::memory_order_relaxed); }
  // All series in the Prometheus text exposition format.
  std::string render() const;

 private:
  static constexpr std::array<int, 15> kStatuses = {200, 304, 400, 404, 405, 409, 413, 415,
                                                    422, 429, 431, 500, 501, 503, 0};
  static constexpr std::array<double, 12> kBuckets = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005,
                                                      0.01,   0.025,   0.05,   0.1,   0.25,   1.0};
  static int statusIndex(int status);

  // More threads than shards share one, which stays correct (the counters
  // are atomic) and only costs some contention.
  static constexpr std::size_t kShards = 32;
  struct alignas(64) Shard {
    std::array<std::array<std::atomic<std::uint64_t>, kStatuses.size()>, kRouteCount> counts{};
    std::array<std::array<std::atomic<std::uint64_t>, kBuckets.size() + 1>, kRouteCount> buckets{};
    std::array<std::atomic<std::uint64_t>, kRouteCount> microseconds{};
  };
  static std::size_t shardOfThisThread();
  std::uint64_t count(int route, std::size_t status) const;
  std::uint64_t bucket(int route, std::size_t index) const;
  std::uint64_t microseconds(int route) const;

  std::array<Shard, kShards> m_shards{};
  std::array<std::atomic<std::uint64_t>, kServerEventCount> m_events{};
  std::atomic<std::int64_t> m_openConnections{0};
};

}  // namespace verbora::server
