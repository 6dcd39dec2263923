#include "realtime/server/Service.h"

#include "realtime/server/Listener.h"
#include "realtime/server/Log.h"
#include "realtime/server/RedisDirectory.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include <sys/resource.h>
#include <algorithm>

namespace verbora::realtime {

namespace net = boost::asio;

namespace {

// The most connections to serve at once. Each takes a descriptor, and the
// node needs some of its own (I/O threads, Redis, logs): a cap at the whole
// limit would run accept into EMFILE instead of refusing cleanly. The soft
// limit is raised to the hard one first.
int connectionCap(int asked) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return asked > 0 ? asked : 1024;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  long descriptors =
      limit.rlim_cur == RLIM_INFINITY ? 10000000L : static_cast<long>(limit.rlim_cur);
  long reserve = std::clamp(descriptors / 20, 32L, 1024L);
  long fits = std::max(1L, descriptors - reserve);
  if (asked <= 0) return static_cast<int>(std::min(fits, 10000000L));
  if (asked > fits) {
    io::logWarning(
        kLogComponent, "connection_cap_above_descriptors",
        {{"max_connections", std::to_string(asked)}, {"descriptors", std::to_string(descriptors)}});
  }
  return asked;
}

}  // namespace

Service::Service(Settings settings)
    : m_settings(std::move(settings)),
      m_joinLimiter(m_settings.addressJoinRate, m_settings.addressJoinBurst),
      m_lobby(RoomLimits{m_settings.roomCacheLimit, m_settings.roomCacheBytes},
              m_settings.maxRooms) {
  io::setInfoLogging(m_settings.logRooms != 0);
}

Service::~Service() {
  // Sessions die with their contexts and leave their rooms; the directory
  // must still be there to hear it.
  m_contexts.clear();
}

int Service::run() {
  int threads = m_settings.threads > 0 ? m_settings.threads
                                       : static_cast<int>(std::thread::hardware_concurrency());
  if (threads < 1) threads = 1;
  std::vector<net::io_context*> raw;
  for (int i = 0; i < threads; ++i) {
    m_contexts.push_back(std::make_unique<net::io_context>(1));
    raw.push_back(m_contexts.back().get());
  }

  boost::system::error_code error;
  auto address = net::ip::make_address(m_settings.host, error);
  if (error) {
    io::logError(kLogComponent, "bad_host", {{"host", m_settings.host}});
    return 2;
  }
  // The directory needs this node's address, which needs the bound port,
  // so the listener binds before anything else is made.
  std::shared_ptr<Listener> listener;
  std::chrono::milliseconds renewEvery{0};
  try {
    listener = std::make_shared<Listener>(raw, net::ip::tcp::endpoint(address, m_settings.port));
  } catch (const boost::system::system_error& failure) {
    io::logError(kLogComponent, "listen_failed", {{"error", failure.what()}});
    return 2;
  }
  std::string ownUrl = m_settings.publicUrl.empty() ? "ws://" + m_settings.host + ":" +
                                                          std::to_string(listener->port()) + "/"
                                                    : m_settings.publicUrl;
  if (m_settings.redisUrl.empty()) {
    m_directory = std::make_unique<LocalDirectory>(ownUrl);
  } else {
    RedisDirectorySettings redisSettings;
    redisSettings.claimSeconds = m_settings.claimSeconds;
    redisSettings.timeoutMilliseconds = m_settings.redisTimeoutMilliseconds;
    auto redis = std::make_unique<RedisDirectory>(m_settings.redisUrl, ownUrl, redisSettings);
    std::string reason;
    if (!redis->check(&reason)) {
      io::logError(kLogComponent, "redis_failed", {{"error", reason}});
      return 2;
    }
    // A node that comes back after a crash under the same address would
    // otherwise keep answering "exists" for rooms that died with it.
    int dropped = redis->dropStaleClaims();
    if (dropped > 0)
      io::logWarning(kLogComponent, "stale_claims_dropped", {{"count", std::to_string(dropped)}});
    renewEvery = redis->renewInterval();
    m_directory = std::move(redis);
  }
  m_sessionContext = std::make_unique<SessionContext>(
      SessionContext{m_settings, m_lobby, *m_directory, m_sessions, m_joinLimiter});

  // Signals are caught before the port is announced, so that a stop sent as
  // soon as the port is known is still a graceful one.
  net::io_context control(1);
  net::signal_set signals(control, SIGTERM, SIGINT);
  std::printf("listening port=%d\n", listener->port());
  std::fflush(stdout);
  io::logInfo(kLogComponent, "started",
              {{"port", std::to_string(listener->port())},
               {"threads", std::to_string(threads)},
               {"rooms", m_settings.redisUrl.empty() ? "memory" : "redis"}});

  std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
  for (auto* each : raw) guards.push_back(net::make_work_guard(*each));
  listener->start(*m_sessionContext, connectionCap(m_settings.maxConnections));
  std::vector<std::thread> workers;
  for (auto* each : raw) workers.emplace_back([each] { each->run(); });

  // Claims in the shared registry expire unless renewed, so a room lives
  // as long as its node does and no longer.
  net::steady_timer renewal(control);
  std::function<void()> renewClaims = [&] {
    renewal.expires_after(renewEvery);
    renewal.async_wait([&](boost::system::error_code error) {
      if (error) return;
      m_directory->renew(m_lobby.codes());
      renewClaims();
    });
  };
  if (renewEvery.count() > 0) renewClaims();

  net::steady_timer drain(control);
  auto deadline = std::chrono::steady_clock::now();
  std::function<void()> waitForSessions = [&] {
    if (m_sessions.count() == 0 || std::chrono::steady_clock::now() >= deadline)
      return control.stop();
    drain.expires_after(std::chrono::milliseconds(20));
    drain.async_wait([&](boost::system::error_code) { waitForSessions(); });
  };
  signals.async_wait([&](boost::system::error_code, int signal) {
    io::logInfo(
        kLogComponent, "stopping",
        {{"signal", std::to_string(signal)}, {"connections", std::to_string(m_sessions.count())}});
    listener->stop();
    renewal.cancel();
    m_sessions.closeAll();
    deadline = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(m_settings.shutdownGraceMilliseconds);
    waitForSessions();
  });
  control.run();

  for (auto& guard : guards) guard.reset();
  for (auto* each : raw) each->stop();
  for (auto& worker : workers) worker.join();
  listener.reset();
  // Whatever did not close in time is dropped now; its rooms go with it.
  m_contexts.clear();
  for (RoomCode code : m_lobby.codes()) m_directory->release(code);
  io::logInfo(kLogComponent, "stopped");
  return 0;
}

}  // namespace verbora::realtime
