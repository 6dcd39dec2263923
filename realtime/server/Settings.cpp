/*
 * Ties each field of `Settings` to its flag, environment variable, help text and accepted range,
 * and turns the command line into one outcome for the caller. A single table drives both jobs:
 * parseSettings() gives it to flags::parse() and then checks a rule that spans several fields,
 * which no single entry can express, while settingsHelp() gives the same table to flags::help().
 * The action in the outcome tells the caller whether to run, so it has to be looked at before the
 * settings are used.
 */
#include "realtime/server/Settings.h"

#include "server/flags/Flags.h"

namespace verbora::realtime {
namespace {

// Built on the first call and kept from then on; the language guarantees that a local static is
// initialised once, even with several threads calling. The entries hold pointers to members, not
// values, so the defaults stay in the initialisers of `Settings`. A new field needs an entry here
// too, or neither a flag nor a variable can reach it and it keeps its default.
const std::vector<flags::Option<Settings>>& options() {
  // The last two arguments of a numeric entry are its lowest and highest value. Some lower limits
  // follow from how the value is used: a claim lasts at least 3 seconds, so that a third of it,
  // the renewal period, is at least one second. The join bursts start at 1 because a TokenBucket
  // never holds more than its burst and take() needs a whole token; a burst of 0.5 would refuse
  // every attempt. A rate may be lower: 0.01 gives back one attempt in 100 seconds.
  static const std::vector<flags::Option<Settings>> all = {
      flags::text<Settings>("--host", "VERBORA_REALTIME_HOST", "address to listen on",
                            &Settings::host),
      flags::number<Settings, int>("--port", "VERBORA_REALTIME_PORT",
                                   "port; 0 lets the system pick (printed on stdout)",
                                   &Settings::port, 0, 65535),
      flags::number<Settings, int>("--threads", "VERBORA_REALTIME_THREADS",
                                   "I/O threads; 0 is one per core", &Settings::threads, 0, 256),
      flags::text<Settings>("--redis", "VERBORA_REALTIME_REDIS",
                            "redis://host:port shared room registry; empty keeps rooms in memory",
                            &Settings::redisUrl),
      flags::text<Settings>("--public-url", "VERBORA_REALTIME_PUBLIC_URL",
                            "address of this node given to clients of other nodes",
                            &Settings::publicUrl),
      flags::number<Settings, int>("--claim-seconds", "VERBORA_REALTIME_CLAIM_SECONDS",
                                   "expiry of a room's claim in Redis, renewed every third of it",
                                   &Settings::claimSeconds, 3, 86400),
      flags::number<Settings, int>("--redis-timeout-ms", "VERBORA_REALTIME_REDIS_TIMEOUT_MS",
                                   "time-out of one Redis command",
                                   &Settings::redisTimeoutMilliseconds, 10, 60000),
      flags::number<Settings, std::size_t>("--max-frame-bytes", "VERBORA_REALTIME_MAX_FRAME_BYTES",
                                           "largest frame accepted", &Settings::maxFrameBytes, 256,
                                           1 << 20),
      flags::number<Settings, std::size_t>(
          "--max-queued-frames", "VERBORA_REALTIME_MAX_QUEUED_FRAMES",
          "frames queued to one peer before it is dropped", &Settings::maxQueuedFrames, 1, 1 << 20),
      flags::number<Settings, std::size_t>("--max-queued-bytes",
                                           "VERBORA_REALTIME_MAX_QUEUED_BYTES",
                                           "bytes queued to one peer before it is dropped",
                                           &Settings::maxQueuedBytes, 1024, std::size_t(1) << 30),
      flags::number<Settings, int>(
          "--slow-peer-ms", "VERBORA_REALTIME_SLOW_PEER_MS",
          "a peer past the queue bounds is dropped when a write to it waited this long",
          &Settings::slowPeerMilliseconds, 1, 600000),
      flags::number<Settings, double>("--rate", "VERBORA_REALTIME_RATE",
                                      "frames per second one connection may send",
                                      &Settings::ratePerSecond, 1.0, 1e6),
      flags::number<Settings, double>("--rate-burst", "VERBORA_REALTIME_RATE_BURST",
                                      "frames one connection may send at once",
                                      &Settings::rateBurst, 1.0, 1e6),
      flags::number<Settings, std::size_t>(
          "--room-cache-limit", "VERBORA_REALTIME_ROOM_CACHE_LIMIT", "cached remote calls per room",
          &Settings::roomCacheLimit, 1, 1 << 20),
      flags::number<Settings, std::size_t>(
          "--room-cache-bytes", "VERBORA_REALTIME_ROOM_CACHE_BYTES", "cached bytes per room",
          &Settings::roomCacheBytes, 1024, std::size_t(1) << 30),
      flags::number<Settings, double>("--join-rate", "VERBORA_REALTIME_JOIN_RATE",
                                      "room create and join attempts per second, per connection",
                                      &Settings::joinRate, 0.01, 1e6),
      flags::number<Settings, double>("--join-burst", "VERBORA_REALTIME_JOIN_BURST",
                                      "room attempts one connection may make at once",
                                      &Settings::joinBurst, 1.0, 1e6),
      flags::number<Settings, double>("--address-join-rate", "VERBORA_REALTIME_ADDRESS_JOIN_RATE",
                                      "room attempts per second from one network address",
                                      &Settings::addressJoinRate, 0.01, 1e7),
      flags::number<Settings, double>("--address-join-burst", "VERBORA_REALTIME_ADDRESS_JOIN_BURST",
                                      "room attempts one network address may make at once",
                                      &Settings::addressJoinBurst, 1.0, 1e7),
      flags::number<Settings, int>("--max-connections", "VERBORA_REALTIME_MAX_CONNECTIONS",
                                   "connections served at once; 0 is below the descriptor limit",
                                   &Settings::maxConnections, 0, 10000000),
      flags::number<Settings, int>("--shed-idle-after", "VERBORA_REALTIME_SHED_IDLE_AFTER",
                                   "seconds outside a room without a frame after which a "
                                   "connection gives way to a newcomer at the cap",
                                   &Settings::shedIdleSeconds, 0, 86400),
      flags::number<Settings, int>("--max-rooms", "VERBORA_REALTIME_MAX_ROOMS",
                                   "rooms on this node", &Settings::maxRooms, 1, 10000000),
      flags::number<Settings, int>("--idle-timeout", "VERBORA_REALTIME_IDLE_TIMEOUT",
                                   "seconds of silence before a peer is dropped",
                                   &Settings::idleTimeoutSeconds, 1, 86400),
      flags::number<Settings, int>("--hello-timeout", "VERBORA_REALTIME_HELLO_TIMEOUT",
                                   "seconds a new connection has to say hello",
                                   &Settings::helloTimeoutSeconds, 1, 3600),
      flags::number<Settings, int>("--shutdown-grace", "VERBORA_REALTIME_SHUTDOWN_GRACE",
                                   "milliseconds to close connections on SIGTERM",
                                   &Settings::shutdownGraceMilliseconds, 0, 600000),
      flags::number<Settings, int>("--log-rooms", "VERBORA_REALTIME_LOG_ROOMS",
                                   "1 logs room events, 0 only warnings and errors",
                                   &Settings::logRooms, 0, 1),
  };
  return all;
}

}  // namespace

// The cache rule is checked after parsing, on the final values, so a given value can clash with a
// default: `--max-queued-frames 200` alone fails, because the default cache limit of 256 is
// larger. The defaults pass together (256 frames against 1024, 1 MiB against 4 MiB), and a cache
// exactly as large as the queue passes too.
SettingsOutcome parseSettings(int argc, const char* const* argv) {
  SettingsOutcome outcome = flags::parse(argc, argv, options());
  // A request for help or a parse error goes back as it is; carrying on could replace its message
  // with the one about the cache.
  if (outcome.action != SettingsOutcome::Action::run) return outcome;
  const Settings& chosen = outcome.settings;
  // The cache is replayed to every joiner; a cache larger than one peer's
  // queue could never be handed to it whole.
  if (chosen.roomCacheBytes > chosen.maxQueuedBytes ||
      chosen.roomCacheLimit > chosen.maxQueuedFrames) {
    // Only the action and the message change; the settings stay filled in, so they are no sign of
    // success.
    outcome.action = SettingsOutcome::Action::fail;
    outcome.message =
        "the room cache (--room-cache-limit, --room-cache-bytes) must fit in one peer's queue "
        "(--max-queued-frames, --max-queued-bytes)";
  }
  return outcome;
}

// Needs no parsing first, and an entry added to options() shows up here without further work.
std::string settingsHelp() {
  return flags::help(
      "verbora-realtime: the Verbora realtime room service (WebSocket, JSON text frames).",
      options());
}

}  // namespace verbora::realtime
