/*
 * Counts answered requests by route, status and duration, and writes the totals as Prometheus
 * text. Each recording thread adds to one shard of atomic counters, which keeps threads from
 * contending for the same ones; the readers add up all shards, and render builds its request lines
 * from those sums. Since the counters are relaxed and read one by one, a render during traffic is
 * not a snapshot: a request may already show in one series and not yet in another.
 */
#include "server/Metrics.h"

#include <cstdio>

namespace verbora::server {

// These names become the route label, so changing one starts a new series for whoever collects the
// metrics. The return after the switch covers values outside the enum.
std::string_view routeName(Route route) {
  switch (route) {
    case Route::account:
      return "getmultiplayerrecord";
    case Route::leaderboard:
      return "getleaderboarddata";
    case Route::updateCoins:
      return "updatecoins";
    case Route::buyStickers:
      return "buystickers";
    case Route::getPowers:
      return "getpowers";
    case Route::postPowers:
      return "postpowers";
    case Route::content:
      return "content";
    case Route::remoteConfig:
      return "remote_config";
    case Route::image:
      return "image";
    case Route::houseAd:
      return "house_ad";
    case Route::health:
      return "healthz";
    case Route::metrics:
      return "metrics";
    case Route::dictionary:
      return "dictionary";
    case Route::dictionaryAudio:
      return "dictionary_audio";
    case Route::unknown:
      return "unknown";
  }
  return "unknown";
}

// The loop stops before the last slot, so a status that isn't listed falls through to that slot.
int Metrics::statusIndex(int status) {
  for (std::size_t i = 0; i + 1 < kStatuses.size(); ++i) {
    if (kStatuses[i] == status) return static_cast<int>(i);
  }
  return static_cast<int>(kStatuses.size()) - 1;  // "other"
}

// A thread draws its shard number on its first call and keeps it. Numbers wrap at kShards, so with
// more threads than shards some share one, which is why the counters must still be atomic.
std::size_t Metrics::shardOfThisThread() {
  static std::atomic<std::size_t> nextShard{0};
  thread_local const std::size_t shard =
      nextShard.fetch_add(1, std::memory_order_relaxed) % kShards;
  return shard;
}

// `seconds` must not be negative: the duration is converted to an unsigned count of microseconds,
// dropping fractions, so 1.9 microseconds adds 1.
void Metrics::record(Route route, int status, double seconds) {
  auto r = static_cast<std::size_t>(route);
  Shard& shard = m_shards[shardOfThisThread()];
  shard.counts[r][statusIndex(status)].fetch_add(1, std::memory_order_relaxed);
  // Finds the first bound that is not below the duration; a duration equal to a bound belongs to
  // that bucket, as the "le" label promises. One above all bounds ends at index kBuckets.size(),
  // the extra slot rendered as +Inf.
  std::size_t bucket = 0;
  while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
  shard.buckets[r][bucket].fetch_add(1, std::memory_order_relaxed);
  shard.microseconds[r].fetch_add(static_cast<std::uint64_t>(seconds * 1e6),
                                  std::memory_order_relaxed);
}

std::uint64_t Metrics::count(int route, std::size_t status) const {
  std::uint64_t sum = 0;
  for (const Shard& shard : m_shards)
    sum += shard.counts[route][status].load(std::memory_order_relaxed);
  return sum;
}

std::uint64_t Metrics::bucket(int route, std::size_t index) const {
  std::uint64_t sum = 0;
  for (const Shard& shard : m_shards)
    sum += shard.buckets[route][index].load(std::memory_order_relaxed);
  return sum;
}

std::uint64_t Metrics::microseconds(int route) const {
  std::uint64_t sum = 0;
  for (const Shard& shard : m_shards)
    sum += shard.microseconds[route].load(std::memory_order_relaxed);
  return sum;
}

std::string Metrics::render() const {
  std::string out;
  // Reused for each piece of output. snprintf cuts longer text at 255 characters, which would lose
  // the closing newline, so new names and help texts must fit.
  char line[256];
  out += "# HELP verbora_requests_total Requests answered, by route and status.\n";
  out += "# TYPE verbora_requests_total counter\n";
  for (int r = 0; r < kRouteCount; ++r) {
    std::string name(routeName(static_cast<Route>(r)));
    for (std::size_t s = 0; s < kStatuses.size(); ++s) {
      auto count = this->count(r, s);
      // A route and status pair appears only after its first answer, which keeps the output short.
      if (count == 0) continue;
      std::string status = kStatuses[s] ? std::to_string(kStatuses[s]) : "other";
      std::snprintf(line, sizeof line, "verbora_requests_total{route=\"%s\",status=\"%s\"} %llu\n",
                    name.c_str(), status.c_str(), static_cast<unsigned long long>(count));
      out += line;
    }
  }
  out += "# HELP verbora_request_duration_seconds Time from a request's last byte to its answer.\n";
  out += "# TYPE verbora_request_duration_seconds histogram\n";
  for (int r = 0; r < kRouteCount; ++r) {
    std::string name(routeName(static_cast<Route>(r)));
    // record puts a request in a single bucket, but the format wants each bucket to include all
    // smaller ones: stored counts of 3, 2 and 1 are written as 3, 5 and 6.
    std::uint64_t cumulative = 0;
    // Runs one past the bounds to take in the overflow slot.
    for (std::size_t b = 0; b <= kBuckets.size(); ++b) {
      cumulative += bucket(r, b);
      if (b < kBuckets.size()) {
        std::snprintf(line, sizeof line,
                      "verbora_request_duration_seconds_bucket{route=\"%s\",le=\"%g\"} %llu\n",
                      name.c_str(), kBuckets[b], static_cast<unsigned long long>(cumulative));
      } else {
        std::snprintf(line, sizeof line,
                      "verbora_request_duration_seconds_bucket{route=\"%s\",le=\"+Inf\"} %llu\n",
                      name.c_str(), static_cast<unsigned long long>(cumulative));
      }
      out += line;
    }
    std::snprintf(line, sizeof line, "verbora_request_duration_seconds_sum{route=\"%s\"} %.6f\n",
                  name.c_str(), microseconds(r) / 1e6);
    out += line;
    // Uses the running total rather than a fresh read, so the count equals the +Inf bucket even
    // while requests are being recorded.
    std::snprintf(line, sizeof line, "verbora_request_duration_seconds_count{route=\"%s\"} %llu\n",
                  name.c_str(), static_cast<unsigned long long>(cumulative));
    out += line;
  }
  struct EventSeries {
    ServerEvent event;
    const char* name;
    const char* help;
  };
  // An event is rendered only if it has a row here; its enum value is the index into m_events.
  static constexpr EventSeries kEventSeries[] = {
      {ServerEvent::acceptFailed, "verbora_accept_failures_total",
       "Failed accepts (out of descriptors, say)."},
      {ServerEvent::connectionShed, "verbora_connections_shed_total",
       "Idle connections closed to make room."},
      {ServerEvent::registrationLimited, "verbora_rate_limited_registrations_total",
       "Registrations refused by the per-address limit."},
      {ServerEvent::writeLimited, "verbora_rate_limited_writes_total",
       "Writes refused by the per-address limit."},
  };
  for (const EventSeries& series : kEventSeries) {
    std::snprintf(line, sizeof line, "# HELP %s %s\n# TYPE %s counter\n%s %llu\n", series.name,
                  series.help, series.name, series.name,
                  static_cast<unsigned long long>(
                      m_events[static_cast<int>(series.event)].load(std::memory_order_relaxed)));
    out += line;
  }
  // A gauge, not a counter, since the number falls again when connections close.
  std::snprintf(line, sizeof line,
                "# HELP verbora_connections_open Connections open now.\n# TYPE "
                "verbora_connections_open gauge\n"
                "verbora_connections_open %lld\n",
                static_cast<long long>(m_openConnections.load(std::memory_order_relaxed)));
  out += line;
  return out;
}

}  // namespace verbora::server
