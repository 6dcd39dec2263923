#pragma once
// The room directory shared by several nodes through Redis.
//
// Each code is one key, `verbora:realtime:room:<code>`, holding the owner's
// public address, with a short expiry that the owner renews while the room
// lives; the node's codes are also listed in `verbora:realtime:node:<url>`
// so that a node restarted after a crash can drop the claims of its dead
// rooms at start. A release deletes a key only if this node still owns it.
//
// hiredis calls block, so they run on the directory's own thread, never on
// an I/O thread, from a bounded queue. A call that fails (time-out, lost
// connection) opens a circuit breaker: for a back-off that grows while
// Redis stays down, every claim and look-up is answered `unavailable` at
// once, without touching Redis and without waiting behind the time-outs of
// the calls before it; then one call probes again. Releases that could not
// be sent are kept and retried with the next renewal.
// Any thread may call; the destructor finishes queued work and stops the
// thread.

#include "realtime/server/RoomDirectory.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

struct redisContext;

namespace verbora::realtime {

struct RedisDirectorySettings {
  int claimSeconds = 60;          // expiry of a claim; renewed every third of it
  int timeoutMilliseconds = 500;  // per command and per connect
  std::size_t maxQueuedCalls = 1024;
};

class RedisDirectory final : public RoomDirectory {
 public:
  // `redisUrl` is redis://host:port; `ownUrl` is stored as the owner value.
  RedisDirectory(std::string redisUrl, std::string ownUrl, RedisDirectorySettings settings = {});
  ~RedisDirectory() override;

  // Connects once and answers PING; false (with a reason) when Redis is
  // not there. Called at start so that a wrong URL stops the node early.
  bool check(std::string* error);

  // Deletes the claims this node's address still holds from an earlier
  // run: its rooms died with it. Called once at start, after check().
  // Returns the number dropped, or -1 when Redis did not answer.
  int dropStaleClaims();

  void claim(RoomCode code, std::function<void(Claim)> done) override;
  void release(RoomCode code) override;
  void locate(RoomCode code, std::function<void(Location)> done) override;
  void renew(std::vector<RoomCode> codes) override;
  const std::string& ownUrl() const override { return m_ownUrl; }

  // How often renew() should be called.
  std::chrono::milliseconds renewInterval() const;

 private:
  // A job gets the connection, or null when Redis is unavailable (the
  // breaker is open or the queue is full); it must then answer at once.
  using Job = std::function<void(redisContext*)>;
  using Clock = std::chrono::steady_clock;
  void enqueue(Job job);
  void run();
  redisContext* connection();
  // Called on the worker after each job: a failed call opens the breaker.
  void recordOutcome(bool failed);
  bool isOpen(Clock::time_point now) const;
  void addPendingRelease(RoomCode code);

  const std::string m_ownUrl;
  const RedisDirectorySettings m_settings;
  std::string m_host;
  int m_port = 6379;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Job> m_jobs;
  bool m_stopping = false;
  redisContext* m_context = nullptr;  // only the worker thread touches it

  // The breaker: while now < m_openUntil every call is answered at once.
  std::atomic<Clock::rep> m_openUntil{0};
  std::chrono::milliseconds m_backoff{0};  // worker thread only
  bool m_warnedDown = false;               // worker thread only

  std::mutex m_pendingMutex;
  std::set<RoomCode> m_pendingReleases;

  std::thread m_worker;
};

}  // namespace verbora::realtime
