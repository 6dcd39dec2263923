#pragma once
// verbora-server assembled: storage, ranking, content, router, the listener
// and the threads that run them.
//
// `run` blocks the calling thread until SIGINT or SIGTERM (or `stop`), then
// shuts down in order: stop accepting, let every connection finish the
// request it is answering (acknowledged writes are committed before their
// answer is sent), stop the workers, close the storage. Construct and run on
// the main thread; `stop` may be called from any thread.

#include "server/Settings.h"

#include <memory>

namespace verbora::server {

class Server {
 public:
  explicit Server(Settings settings);
  ~Server();

  // Serves until stopped; returns the process exit code. Prints
  // "listening port=N" as the first line on stdout once connections are accepted.
  int run();
  void stop();

 private:
  struct Parts;
  void schedulePurge();
  void scheduleRefresh();
  // Seconds between reloads of the in-memory ranking; 0: none.
  int refreshSeconds() const;
  Settings m_settings;
  std::unique_ptr<Parts> m_parts;
};

}  // namespace verbora::server
