#pragma once
// Request counters and latency histograms, written in the Prometheus text
// format for /metrics.
//
// Routes are a fixed set and statuses a fixed list of buckets, so recording
// is a few relaxed atomic additions with no lock and no allocation. Any
// thread may record or render; a rendering taken during updates may be a
// few requests behind, which a scrape tolerates.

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
  unknown,
};
inline constexpr int kRouteCount = static_cast<int>(Route::unknown) + 1;

// The route's label in metrics and logs.
std::string_view routeName(Route route);

class Metrics {
 public:
  // Counts one finished request.
  void record(Route route, int status, double seconds);
  // All series in the Prometheus text exposition format.
  std::string render() const;

 private:
  static constexpr std::array<int, 12> kStatuses = {200, 304, 400, 404, 405, 409, 413, 415, 422, 500, 503, 0};
  static constexpr std::array<double, 12> kBuckets = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005,
                                                      0.01,   0.025,   0.05,   0.1,   0.25,   1.0};
  static int statusIndex(int status);

  std::array<std::array<std::atomic<std::uint64_t>, kStatuses.size()>, kRouteCount> m_counts{};
  std::array<std::array<std::atomic<std::uint64_t>, kBuckets.size() + 1>, kRouteCount> m_buckets{};
  std::array<std::atomic<std::uint64_t>, kRouteCount> m_microseconds{};
};

}  // namespace verbora::server
