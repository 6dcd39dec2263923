/*
 * Builds the server from its settings, runs it until it is told to stop, and takes it apart again.
 * `run` opens the storage, loads the accounts into the in-memory ranking, then creates the API,
 * content, router and listener, each after the parts it is given. The calling thread then runs the
 * main context with the signals and timers, one thread per connection context serves the
 * connections, and storage jobs such as the purge and the ranking reload go to the worker pool.
 * `stop` only releases what keeps those contexts running; the teardown itself happens at the end
 * of `run`.
 */
#include "server/Server.h"

#include "server/AccountApi.h"
#include "server/ContentStore.h"
#include "server/HouseAds.h"
#include "server/Listener.h"
#include "server/Log.h"
#include "server/Metrics.h"
#include "server/Ranking.h"
#include "server/RateLimiter.h"
#include "server/RedisRanking.h"
#include "server/Router.h"
#include "server/SessionRegistry.h"
#include "server/SqliteStorage.h"
#include "server/Storage.h"
#include "server/WorkerPool.h"
#include "server/redis/RedisClient.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <thread>
#include <vector>

namespace verbora::server {
namespace net = boost::asio;

namespace {

constexpr auto kPurgeInterval = std::chrono::hours(1);
// Revisions committed by other servers can become visible slightly out of
// order; each refresh re-reads this many below the highest one seen.
constexpr std::int64_t kRevisionOverlap = 10000;
constexpr int kSharedFallbackRefreshSeconds = 30;

}  // namespace

// Members are destroyed in reverse order, which also covers the early returns of `run`: the
// timers, the signal set and the listener go before the contexts they use. `metrics` has to stay
// above `sessions`, which keeps a reference to it.
struct Server::Parts {
  // The limiters take a rate per second, so 30 registrations a minute become 0.5; dividing by 60.0
  // instead of 60 keeps the fraction.
  Parts(std::size_t leaderboardLimit, const Settings& settings)
      : ranking(leaderboardLimit),
        sessions(metrics),
        registrations(settings.registrationsPerMinute / 60.0, settings.registrationBurst),
        writes(settings.writesPerSecond, settings.writeBurst) {}
  net::io_context context;  // accepting, signals, timers
  // One per I/O thread; each connection lives on one of them.
  std::vector<std::unique_ptr<net::io_context>> connectionContexts;
  // Keep a connection context running while it has no connection; without them its thread would
  // end right after it started.
  std::vector<net::executor_work_guard<net::io_context::executor_type>> idleGuards;
  std::unique_ptr<WorkerPool> workers;
  std::unique_ptr<Storage> storage;
  Ranking ranking;
  // With --redis: the shared rankings (declared after the storage and the
  // ranking, so they stop first).
  std::unique_ptr<redis::Client> redis;
  std::unique_ptr<RedisRanking> sharedRanking;
  Metrics metrics;
  SessionRegistry sessions;
  RateLimiter registrations;
  RateLimiter writes;
  std::unique_ptr<ContentStore> content;
  std::unique_ptr<HouseAds> houseAds;
  std::unique_ptr<AccountApi> api;
  std::unique_ptr<Router> router;
  std::shared_ptr<Listener> listener;
  net::signal_set signals{context, SIGINT, SIGTERM};
  net::steady_timer purgeTimer{context};
  net::steady_timer refreshTimer{context};
  // Where the next ranking reload continues from. `run` sets it on the calling thread and a worker
  // raises it later, hence atomic.
  std::atomic<std::int64_t> highestRevision{0};
  std::atomic<bool> stopping{false};
};

// `m_settings` is declared before `m_parts`, so it is filled first and `Parts` reads the member,
// not the moved-from parameter.
Server::Server(Settings settings)
    : m_settings(std::move(settings)),
      m_parts(std::make_unique<Parts>(static_cast<std::size_t>(m_settings.leaderboardLimit),
                                      m_settings)) {}

Server::~Server() = default;

// The work is posted to the main context, so the timers, signals and guards are touched on the
// thread that runs it, whichever thread calls. A second call finds `stopping` already set and does
// nothing.
void Server::stop() {
  Parts& parts = *m_parts;
  net::post(parts.context, [&parts] {
    if (parts.stopping.exchange(true)) return;
    io::logInfo(kLogComponent, "shutdown_started");
    if (parts.listener) parts.listener->close();
    parts.signals.cancel();
    parts.purgeTimer.cancel();
    parts.refreshTimer.cancel();
    parts.sessions.stopAll();
    // Each connection thread now ends once its last connection has closed.
    parts.idleGuards.clear();
  });
}

// Returns 0 after a normal shutdown, 2 when the content is missing and not allowed to be, and 1
// when the storage, the listening socket or the house ads fail.
int Server::run() {
  Parts& parts = *m_parts;
  setRequestLogging(m_settings.accessLog != 0);
  try {
    parts.storage = openStorage(m_settings);
  } catch (const std::exception& error) {
    io::logError(kLogComponent, "storage_open_failed", {{"error", error.what()}});
    return 1;
  }
  // The scan from revision 0 fills the ranking before the listener exists, so no request sees a
  // half-loaded one. Its result becomes the starting point for `scheduleRefresh`.
  auto loadStarted = std::chrono::steady_clock::now();
  parts.highestRevision =
      parts.storage->forEachAccountSince(0, [&](const Account& a) { parts.ranking.load(a); });
  io::logInfo(
      kLogComponent, "storage_ready",
      {{"kind", std::string(parts.storage->kind())},
       {"players", std::to_string(parts.ranking.playerCount())},
       {"ranking_load_ms", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - loadStarted)
                                              .count())}});

  if (!m_settings.redisUrl.empty()) {
    // Nodes that share rankings may share one SQLite file too (on one
    // machine); the account cache then must not answer for the file.
    if (auto* sqlite = dynamic_cast<SqliteStorage*>(parts.storage.get())) {
      try {
        sqlite->shareFile();
      } catch (const std::exception& error) {
        io::logError(kLogComponent, "storage_open_failed", {{"error", error.what()}});
        return 1;
      }
    }
    // A Redis that is not there yet does not stop the server: it answers
    // from memory and Redis is built or caught up once it answers.
    parts.redis = std::make_unique<redis::Client>(
        m_settings.redisUrl,
        redis::ClientSettings{m_settings.redisTimeoutMilliseconds, m_settings.databasePoolSize});
    std::string error;
    if (!parts.redis->check(&error))
      io::logWarning(kLogComponent, "redis_unavailable", {{"error", error}});
    parts.sharedRanking = std::make_unique<RedisRanking>(
        *parts.redis, *parts.storage, static_cast<std::size_t>(m_settings.leaderboardLimit));
    // The ranking gets a plain pointer and `Parts` keeps the ownership, so the pointer must be
    // taken back before `sharedRanking` is destroyed, as the end of `run` does.
    parts.ranking.setShared(parts.sharedRanking.get());
    parts.sharedRanking->start();
  }

  parts.workers =
      std::make_unique<WorkerPool>(static_cast<std::size_t>(m_settings.databasePoolSize));
  // Hours become seconds here, 24 giving 86400; `schedulePurge` uses the same factor, and the two
  // must agree on when a key expires.
  parts.api = std::make_unique<AccountApi>(*parts.storage, parts.ranking,
                                           std::int64_t{m_settings.idempotencyHours} * 3600,
                                           &parts.registrations, &parts.metrics);

  // Opened before the content and the router because the public address they are given may need
  // the real port. Optional, because an acceptor cannot be made without a context and is created
  // inside the `try`.
  std::optional<net::ip::tcp::acceptor> acceptor;
  try {
    // `make_address` accepts only a numeric IP address; a host name throws and ends in
    // `listen_failed`.
    net::ip::tcp::endpoint endpoint{net::ip::make_address(m_settings.host),
                                    static_cast<unsigned short>(m_settings.port)};
    acceptor.emplace(Listener::openAcceptor(parts.context, endpoint));
  } catch (const std::exception& error) {
    io::logError(kLogComponent, "listen_failed",
                 {{"host", m_settings.host},
                  {"port", std::to_string(m_settings.port)},
                  {"error", error.what()}});
    return 1;
  }
  // Read back from the socket because port 0 in the settings lets the system choose one.
  const int port = acceptor->local_endpoint().port();
  const std::string publicUrl = publicBaseUrl(m_settings, port);

  parts.content = std::make_unique<ContentStore>(m_settings.contentDirectory, publicUrl);
  if (!parts.content->isLoaded()) {
    // Without content every client would be told 503 for as long as the
    // server runs; refuse unless an operator asked for exactly that.
    if (!m_settings.allowEmptyContent) {
      io::logError(kLogComponent, "content_missing",
                   {{"error", parts.content->loadError()},
                    {"hint", "make it with verbora-content, or pass --allow-empty-content"}});
      return 2;
    }
    io::logWarning(kLogComponent, "content_missing", {{"error", parts.content->loadError()}});
  }
  try {
    parts.houseAds = std::make_unique<HouseAds>(m_settings, publicUrl);
  } catch (const std::exception& error) {
    io::logError(kLogComponent, "house_ads_failed", {{"error", error.what()}});
    return 1;
  }
  parts.router =
      std::make_unique<Router>(m_settings, publicUrl, *parts.api, *parts.content, *parts.houseAds,
                               parts.metrics, *parts.storage, *parts.workers, parts.writes);
  // `hardware_concurrency` may return 0 when the count is unknown; the `max` keeps at least one
  // connection thread.
  const int threadCount = m_settings.threads > 0
                              ? m_settings.threads
                              : std::max(1u, std::thread::hardware_concurrency());
  std::vector<net::io_context*> connectionContexts;
  for (int i = 0; i < threadCount; ++i) {
    // The hint 1 tells Asio that a single thread runs this context, which holds because `run`
    // starts exactly one thread for each.
    parts.connectionContexts.push_back(std::make_unique<net::io_context>(1));
    parts.idleGuards.push_back(net::make_work_guard(*parts.connectionContexts.back()));
    connectionContexts.push_back(parts.connectionContexts.back().get());
  }
  const std::uint64_t limit = descriptorLimit();
  const std::size_t safeConnections =
      defaultMaxConnections(limit, threadCount, m_settings.databasePoolSize);
  std::size_t maxConnections = safeConnections;
  // An explicit setting wins even above the computed value; that case is only logged.
  if (m_settings.maxConnections > 0) {
    maxConnections = static_cast<std::size_t>(m_settings.maxConnections);
    if (maxConnections > safeConnections) {
      io::logWarning(kLogComponent, "max_connections_above_descriptors",
                     {{"max_connections", std::to_string(maxConnections)},
                      {"descriptor_limit", std::to_string(limit)},
                      {"safe", std::to_string(safeConnections)}});
    }
  }
  parts.listener = std::make_shared<Listener>(std::move(connectionContexts), std::move(*acceptor),
                                              *parts.router, parts.metrics, parts.sessions,
                                              m_settings.maxBodyBytes, maxConnections);
  parts.listener->start();
  // Cancelling the signal set in `stop` also completes this wait, with an error, so the early
  // return keeps it from being logged as a signal.
  parts.signals.async_wait([this](boost::system::error_code error, int signal) {
    if (error) return;
    io::logInfo(kLogComponent, "signal", {{"signal", std::to_string(signal)}});
    stop();
  });
  // The first purge is queued at once, while the first ranking reload waits a full interval
  // because the ranking has just been loaded.
  schedulePurge();
  scheduleRefresh();

  io::logInfo(kLogComponent, "listening",
              {{"port", std::to_string(port)},
               {"public_url", publicUrl},
               {"threads", std::to_string(threadCount)},
               {"max_connections", std::to_string(maxConnections)},
               {"workers", std::to_string(m_settings.databasePoolSize)}});
  std::printf("listening port=%d\n", port);
  // Stdout is usually buffered when it is a pipe, so a parent process waiting for this line would
  // not see it without the flush.
  std::fflush(stdout);

  std::vector<std::thread> threads;
  for (auto& context : parts.connectionContexts)
    threads.emplace_back([&context] { context->run(); });
  // Returns once nothing is pending: timers and signals cancelled, the listener closed and no
  // reload holding its work guard.
  parts.context.run();
  for (auto& thread : threads) thread.join();
  // Every connection has closed; requests still on a worker were awaited
  // through their work guards, so the pool is idle.
  parts.workers->join();
  // Users go before what they use: the router before the API, the shared ranking before Redis and
  // the storage, both of which it was given. The ranking lets go of its pointer first.
  parts.router.reset();
  parts.api.reset();
  parts.ranking.setShared(nullptr);
  parts.sharedRanking.reset();
  parts.redis.reset();
  parts.storage.reset();
  io::logInfo(kLogComponent, "stopped");
  return 0;
}

// Queues one purge on a worker and arms the timer for the next without waiting for the result, so
// a failed purge is simply tried again an hour later. With 24 hours and a clock at 1000000, keys
// created before 913600 are deleted.
void Server::schedulePurge() {
  Parts& parts = *m_parts;
  parts.workers->post([&parts, hours = m_settings.idempotencyHours] {
    try {
      auto removed = parts.storage->purgeIdempotencyKeys(
          static_cast<std::int64_t>(std::time(nullptr)) - std::int64_t{hours} * 3600);
      if (removed > 0)
        io::logInfo(kLogComponent, "idempotency_keys_purged", {{"count", std::to_string(removed)}});
    } catch (const std::exception& error) {
      io::logWarning(kLogComponent, "idempotency_purge_failed", {{"error", error.what()}});
    }
  });
  parts.purgeTimer.expires_after(kPurgeInterval);
  // `stop` cancels the timer, which arrives here as an error and ends the chain.
  parts.purgeTimer.async_wait([this](boost::system::error_code error) {
    if (!error) schedulePurge();
  });
}

// A setting of 0 gives 0 without Redis and 30 with it; a setting of 5 gives 5 either way.
int Server::refreshSeconds() const {
  // With Redis the in-memory ranking is what a node answers from while
  // Redis is away; without a refresh it would hold only this node's own
  // writes since it started, however long ago that was.
  if (m_settings.rankingRefreshSeconds <= 0 && !m_settings.redisUrl.empty())
    return kSharedFallbackRefreshSeconds;
  return m_settings.rankingRefreshSeconds;
}

// Each round goes from the timer to a worker and back to the main context, and the next wait
// starts only after the reload has ended, so a slow reload never overlaps another.
void Server::scheduleRefresh() {
  Parts& parts = *m_parts;
  if (refreshSeconds() <= 0) return;
  parts.refreshTimer.expires_after(std::chrono::seconds(refreshSeconds()));
  parts.refreshTimer.async_wait([this, &parts](boost::system::error_code error) {
    if (error) return;
    // Keeps `context.run` from returning while the reload is on a worker, so the post back below
    // still finds a running context.
    auto guard = net::make_work_guard(parts.context);
    parts.workers->post([this, &parts, guard = std::move(guard)] {
      try {
        // With 25000 as the highest revision the scan starts after 15000; with 4000 it starts at
        // 0. Accounts in the overlap are loaded again on each round, so `Ranking::load` has to
        // accept repeats.
        std::int64_t since =
            std::max<std::int64_t>(0, parts.highestRevision.load() - kRevisionOverlap);
        std::int64_t highest = parts.storage->forEachAccountSince(
            since, [&](const Account& a) { parts.ranking.load(a); });
        // Only ever raised. Comparing and then storing is enough because a single reload runs at a
        // time.
        if (highest > parts.highestRevision.load()) parts.highestRevision = highest;
      } catch (const std::exception& error) {
        io::logWarning(kLogComponent, "ranking_refresh_failed", {{"error", error.what()}});
      }
      // The timer is not safe to use from two threads, so it is armed on the main context. Without
      // the `stopping` check, a reload finishing after `stop` would arm a timer nobody cancels,
      // and `run` would not return.
      net::post(parts.context, [this, &parts] {
        if (!parts.stopping) scheduleRefresh();
      });
    });
  });
}

}  // namespace verbora::server
