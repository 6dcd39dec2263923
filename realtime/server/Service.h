#pragma once
// The whole verbora-realtime node: I/O threads, the listener, the lobby and
// the room directory.
//
// One io_context per I/O thread; each connection stays on the thread that
// accepted it. run() blocks the calling thread until SIGTERM or SIGINT, then
// stops accepting, asks every connection to close, waits up to the grace
// period and returns the exit status. Made and run on the main thread.

#include "realtime/server/JoinLimiter.h"
#include "realtime/server/Lobby.h"
#include "realtime/server/RoomDirectory.h"
#include "realtime/server/Session.h"
#include "realtime/server/Settings.h"

#include <boost/asio/io_context.hpp>

#include <memory>
#include <vector>

namespace verbora::realtime {

class Service {
 public:
  explicit Service(Settings settings);
  ~Service();

  // Serves until a stop signal; prints "listening port=N" as the first line
  // on stdout once connections are accepted. Returns 0 after a clean stop,
  // 2 when the node cannot start.
  int run();

 private:
  // Members are destroyed bottom-up: the I/O contexts (and with them every
  // session) go before the lobby and directory they use.
  Settings m_settings;
  SessionRegistry m_sessions;
  JoinLimiter m_joinLimiter;
  Lobby m_lobby;
  std::unique_ptr<RoomDirectory> m_directory;
  std::unique_ptr<SessionContext> m_sessionContext;
  std::vector<std::unique_ptr<boost::asio::io_context>> m_contexts;
};

}  // namespace verbora::realtime
