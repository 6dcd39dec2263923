#pragma once
// Every setting of verbora-realtime, read once at start from the command line
// and the environment.
//
// Each setting has a flag (`--port 7070`) and an environment variable
// (`VERBORA_REALTIME_PORT=7070`); a flag wins over the variable, the variable
// over the built-in default. `Settings` is a plain value built on the main
// thread before anything starts and only read afterwards, so any thread may
// read it.

#include <cstddef>
#include <string>
#include "server/flags/Flags.h"

namespace verbora::realtime {

struct Settings {
  std::string host = "127.0.0.1";
  int port = 7070;        // 0: the system picks one
  int threads = 0;        // 0: one I/O thread per core
  std::string redisUrl;   // empty: rooms live in this process only
  std::string publicUrl;  // what other nodes tell clients; empty: ws://host:port/
  int claimSeconds = 60;  // expiry of a room's claim in Redis; renewed every third of it
  int redisTimeoutMilliseconds = 500;  // per Redis command; a failure opens the breaker
  std::size_t maxFrameBytes = 64 * 1024;
  std::size_t maxQueuedFrames =
      1024;  // per connection; a peer that falls further behind is dropped
  std::size_t maxQueuedBytes = 4 * 1024 * 1024;
  // Past the queue bounds a peer is dropped only if a write to it has
  // waited this long with bytes unsent (it does not read); four times past
  // the byte bound it is dropped anyway.
  int slowPeerMilliseconds = 2000;
  double ratePerSecond = 100;  // frames a connection may send, sustained
  double rateBurst = 200;
  // Kept remote calls per room, a quarter of it per member; never more than
  // one joiner's queue takes (checked when the settings are read).
  std::size_t roomCacheLimit = 256;
  std::size_t roomCacheBytes = 1024 * 1024;
  double joinRate = 1;  // create and join attempts per second, per connection
  double joinBurst = 10;
  double addressJoinRate = 5;  // the same per network address, over all its connections
  double addressJoinBurst = 60;
  // 0: below the descriptor limit (raised to its hard limit at start),
  // leaving room for the node's own descriptors.
  int maxConnections = 0;
  int shedIdleSeconds =
      10;  // at the cap, a connection outside any room and silent this long gives way
  int maxRooms = 50000;
  int idleTimeoutSeconds = 60;  // no frame and no answer to a keep-alive ping
  int helloTimeoutSeconds = 10;
  int shutdownGraceMilliseconds = 2000;
  int logRooms = 1;  // info lines for room events
};

// What parsing the command line produced: run with the settings, print the
// help text, or stop with an error message.
using SettingsOutcome = flags::Outcome<Settings>;

// Reads flags from argv and variables from the process environment.
SettingsOutcome parseSettings(int argc, const char* const* argv);

// The `--help` text: every flag, its variable and its default.
std::string settingsHelp();

}  // namespace verbora::realtime
