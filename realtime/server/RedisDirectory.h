#pragma once
// The room directory shared by several nodes through Redis.
//
// Each code is one key, `verbora:realtime:room:<code>`, holding the owner's
// public address; a claim is SET NX (with a day's expiry so that a node that
// died without releasing does not hold a code forever), a release deletes
// the key only if this node still owns it. hiredis calls block, so they run
// on the directory's own thread, never on an I/O thread; if Redis cannot be
// reached a claim answers `unavailable` and a look-up answers empty.
// Any thread may call; the destructor finishes queued work and stops the
// thread.

#include "realtime/server/RoomDirectory.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct redisContext;

namespace verbora::realtime {

class RedisDirectory final : public RoomDirectory {
 public:
  // `redisUrl` is redis://host:port; `ownUrl` is stored as the owner value.
  RedisDirectory(std::string redisUrl, std::string ownUrl);
  ~RedisDirectory() override;

  // Connects once and answers PING; false (with a reason) when Redis is
  // not there. Called at start so that a wrong URL stops the node early.
  bool check(std::string* error);

  void claim(RoomCode code, std::function<void(Claim)> done) override;
  void release(RoomCode code) override;
  void locate(RoomCode code, std::function<void(std::string)> done) override;
  const std::string& ownUrl() const override { return m_ownUrl; }

 private:
  using Job = std::function<void(redisContext*)>;
  void enqueue(Job job);
  void run();
  redisContext* connection();

  const std::string m_ownUrl;
  std::string m_host;
  int m_port = 6379;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Job> m_jobs;
  bool m_stopping = false;
  redisContext* m_context = nullptr;  // only the worker thread touches it
  std::thread m_worker;
};

}  // namespace verbora::realtime
