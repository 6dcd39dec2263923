#include "realtime/server/Settings.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <vector>

namespace verbora::realtime {
namespace {

// One setting: its flag, variable, help line and how to store a value.
struct Option {
  const char* flag;
  const char* variable;
  const char* help;
  std::function<bool(Settings&, const std::string&)> set;
  std::function<std::string(const Settings&)> show;
};

template <class T>
bool parseNumber(const std::string& text, T& out, T lowest, T highest) {
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest) return false;
  out = value;
  return true;
}

template <class T>
Option number(const char* flag, const char* variable, const char* help, T Settings::*field, T lowest, T highest) {
  return {flag, variable, help,
          [=](Settings& s, const std::string& text) { return parseNumber(text, s.*field, lowest, highest); },
          [=](const Settings& s) { return std::to_string(s.*field); }};
}

Option text(const char* flag, const char* variable, const char* help, std::string Settings::*field) {
  return {flag, variable, help,
          [=](Settings& s, const std::string& value) {
            s.*field = value;
            return true;
          },
          [=](const Settings& s) { return s.*field; }};
}

const std::vector<Option>& options() {
  static const std::vector<Option> all = {
      text("--host", "VERBORA_REALTIME_HOST", "address to listen on", &Settings::host),
      number("--port", "VERBORA_REALTIME_PORT", "port; 0 lets the system pick (printed on stdout)", &Settings::port, 0, 65535),
      number("--threads", "VERBORA_REALTIME_THREADS", "I/O threads; 0 is one per core", &Settings::threads, 0, 256),
      text("--redis", "VERBORA_REALTIME_REDIS", "redis://host:port shared room registry; empty keeps rooms in memory", &Settings::redisUrl),
      text("--public-url", "VERBORA_REALTIME_PUBLIC_URL", "address of this node given to clients of other nodes", &Settings::publicUrl),
      number("--claim-seconds", "VERBORA_REALTIME_CLAIM_SECONDS", "expiry of a room's claim in Redis, renewed every third of it", &Settings::claimSeconds, 3, 86400),
      number("--redis-timeout-ms", "VERBORA_REALTIME_REDIS_TIMEOUT_MS", "time-out of one Redis command", &Settings::redisTimeoutMilliseconds, 10, 60000),
      number<std::size_t>("--max-frame-bytes", "VERBORA_REALTIME_MAX_FRAME_BYTES", "largest frame accepted", &Settings::maxFrameBytes, 256, 1 << 20),
      number<std::size_t>("--max-queued-frames", "VERBORA_REALTIME_MAX_QUEUED_FRAMES", "frames queued to one peer before it is dropped", &Settings::maxQueuedFrames, 1, 1 << 20),
      number<std::size_t>("--max-queued-bytes", "VERBORA_REALTIME_MAX_QUEUED_BYTES", "bytes queued to one peer before it is dropped", &Settings::maxQueuedBytes, 1024, std::size_t(1) << 30),
      number("--slow-peer-ms", "VERBORA_REALTIME_SLOW_PEER_MS", "a peer past the queue bounds is dropped when a write to it waited this long", &Settings::slowPeerMilliseconds, 1, 600000),
      number("--rate", "VERBORA_REALTIME_RATE", "frames per second one connection may send", &Settings::ratePerSecond, 1.0, 1e6),
      number("--rate-burst", "VERBORA_REALTIME_RATE_BURST", "frames one connection may send at once", &Settings::rateBurst, 1.0, 1e6),
      number<std::size_t>("--room-cache-limit", "VERBORA_REALTIME_ROOM_CACHE_LIMIT", "cached remote calls per room", &Settings::roomCacheLimit, 1, 1 << 20),
      number<std::size_t>("--room-cache-bytes", "VERBORA_REALTIME_ROOM_CACHE_BYTES", "cached bytes per room", &Settings::roomCacheBytes, 1024, std::size_t(1) << 30),
      number("--join-rate", "VERBORA_REALTIME_JOIN_RATE", "room create and join attempts per second, per connection", &Settings::joinRate, 0.01, 1e6),
      number("--join-burst", "VERBORA_REALTIME_JOIN_BURST", "room attempts one connection may make at once", &Settings::joinBurst, 1.0, 1e6),
      number("--address-join-rate", "VERBORA_REALTIME_ADDRESS_JOIN_RATE", "room attempts per second from one network address", &Settings::addressJoinRate, 0.01, 1e7),
      number("--address-join-burst", "VERBORA_REALTIME_ADDRESS_JOIN_BURST", "room attempts one network address may make at once", &Settings::addressJoinBurst, 1.0, 1e7),
      number("--max-connections", "VERBORA_REALTIME_MAX_CONNECTIONS", "connections served at once; 0 is below the descriptor limit", &Settings::maxConnections, 0, 10000000),
      number("--shed-idle-after", "VERBORA_REALTIME_SHED_IDLE_AFTER", "seconds outside a room without a frame after which a connection gives way to a newcomer at the cap", &Settings::shedIdleSeconds, 0, 86400),
      number("--max-rooms", "VERBORA_REALTIME_MAX_ROOMS", "rooms on this node", &Settings::maxRooms, 1, 10000000),
      number("--idle-timeout", "VERBORA_REALTIME_IDLE_TIMEOUT", "seconds of silence before a peer is dropped", &Settings::idleTimeoutSeconds, 1, 86400),
      number("--hello-timeout", "VERBORA_REALTIME_HELLO_TIMEOUT", "seconds a new connection has to say hello", &Settings::helloTimeoutSeconds, 1, 3600),
      number("--shutdown-grace", "VERBORA_REALTIME_SHUTDOWN_GRACE", "milliseconds to close connections on SIGTERM", &Settings::shutdownGraceMilliseconds, 0, 600000),
      number("--log-rooms", "VERBORA_REALTIME_LOG_ROOMS", "1 logs room events, 0 only warnings and errors", &Settings::logRooms, 0, 1),
  };
  return all;
}

}  // namespace

SettingsOutcome parseSettings(int argc, const char* const* argv) {
  SettingsOutcome outcome;
  for (const Option& option : options()) {
    if (const char* value = std::getenv(option.variable); value && *value) {
      if (!option.set(outcome.settings, value)) {
        outcome.action = SettingsOutcome::Action::fail;
        outcome.message = std::string("bad value for ") + option.variable + ": " + value;
        return outcome;
      }
    }
  }
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      outcome.action = SettingsOutcome::Action::help;
      return outcome;
    }
    std::string value;
    std::string name(argument);
    const auto equals = argument.find('=');
    if (equals != std::string_view::npos) name = std::string(argument.substr(0, equals));
    // The name is checked before its value, so a mistyped option is named
    // as such even when it is the last argument.
    const Option* match = nullptr;
    for (const Option& option : options()) {
      if (name == option.flag) match = &option;
    }
    if (!match) {
      outcome.action = SettingsOutcome::Action::fail;
      outcome.message = "unknown option " + name + " (see --help)";
      return outcome;
    }
    if (equals != std::string_view::npos) {
      value = std::string(argument.substr(equals + 1));
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      outcome.action = SettingsOutcome::Action::fail;
      outcome.message = "missing value for " + name;
      return outcome;
    }
    if (!match->set(outcome.settings, value)) {
      outcome.action = SettingsOutcome::Action::fail;
      outcome.message = "bad value for " + name + ": " + value;
      return outcome;
    }
  }
  const Settings& chosen = outcome.settings;
  // The cache is replayed to every joiner; a cache larger than one peer's
  // queue could never be handed to it whole.
  if (chosen.roomCacheBytes > chosen.maxQueuedBytes || chosen.roomCacheLimit > chosen.maxQueuedFrames) {
    outcome.action = SettingsOutcome::Action::fail;
    outcome.message = "the room cache (--room-cache-limit, --room-cache-bytes) must fit in one peer's queue "
                      "(--max-queued-frames, --max-queued-bytes)";
  }
  return outcome;
}

std::string settingsHelp() {
  std::string help =
      "verbora-realtime: the Verbora realtime room service (WebSocket, JSON text frames).\n"
      "Every flag also reads from its environment variable; a flag wins.\n\n";
  Settings defaults;
  for (const Option& option : options()) {
    help += "  ";
    help += option.flag;
    help += " VALUE  (";
    help += option.variable;
    help += ", default \"" + option.show(defaults) + "\")\n      ";
    help += option.help;
    help += '\n';
  }
  help += "  --help  print this text\n";
  return help;
}

}  // namespace verbora::realtime
