/*
 * Turns directory calls into jobs that a single worker thread runs against Redis, mostly as Lua
 * scripts, so that comparing a key's owner and changing the key happen as one step on the server.
 * A call passes through enqueue(), which hands the job to the worker or, when the breaker is open
 * or the queue is full, runs it on the caller's thread with a null context. The worker obtains a
 * connection, runs the job and feeds the result back into the breaker. Releases that fail wait in
 * a set with its own mutex until renew() sends them again.
 */
#include "realtime/server/RedisDirectory.h"

#include "realtime/server/Log.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <cstdlib>

namespace verbora::realtime {
namespace {

constexpr const char* kRoomPrefix = "verbora:realtime:room:";
// The wait doubles with each failure in a row: 250, 500, 1000, 2000, 4000, 8000, then 10000 ms
// from there on.
constexpr auto kFirstBackoff = std::chrono::milliseconds(250);
constexpr auto kLongestBackoff = std::chrono::seconds(10);
// Redis serves no other client while a script runs, so a long list is split: 1200 codes go out as
// scripts of 500, 500 and 200.
constexpr std::size_t kRenewBatch = 500;

// Claims a free code, or takes back one this node's address still holds
// (a release that never arrived); lists it under the node.
// KEYS: room key, node key. ARGV: url, seconds, code.
constexpr const char* kClaimScript = R"(
local v = redis.call('get', KEYS[1])
if v == false or v == ARGV[1] then
  redis.call('set', KEYS[1], ARGV[1], 'EX', ARGV[2])
  redis.call('sadd', KEYS[2], ARGV[3])
  redis.call('expire', KEYS[2], ARGV[2])
  return 1
end
return 0)";

// KEYS: room key, node key. ARGV: url, code.
constexpr const char* kReleaseScript = R"(
redis.call('srem', KEYS[2], ARGV[2])
if redis.call('get', KEYS[1]) == ARGV[1] then return redis.call('del', KEYS[1]) end
return 0)";

// Extends the claims of live rooms; a claim that vanished (Redis restarted
// or flushed) is made again. Returns how many codes another node holds.
// KEYS: node key. ARGV: url, seconds, room prefix, codes...
constexpr const char* kRenewScript = R"(
local lost = 0
for i = 4, #ARGV do
  local k = ARGV[3] .. ARGV[i]
  local v = redis.call('get', k)
  if v == ARGV[1] then
    redis.call('expire', k, ARGV[2])
  elseif v == false then
    redis.call('set', k, ARGV[1], 'EX', ARGV[2])
    redis.call('sadd', KEYS[1], ARGV[i])
  else
    lost = lost + 1
  end
end
redis.call('expire', KEYS[1], ARGV[2])
return lost)";

// Deletes the claims a node's address holds from an earlier run.
// KEYS: node key. ARGV: url, room prefix.
constexpr const char* kDropScript = R"(
local n = 0
for _, c in ipairs(redis.call('smembers', KEYS[1])) do
  local k = ARGV[2] .. c
  if redis.call('get', k) == ARGV[1] then
    redis.call('del', k)
    n = n + 1
  end
end
redis.call('del', KEYS[1])
return n)";

// Must build the same key as the renew and drop scripts, which join this prefix and the code
// themselves.
std::string keyOf(RoomCode code) { return kRoomPrefix + code.text(); }

// Splits redis://host:port (the port is optional).
bool splitUrl(const std::string& url, std::string& host, int& port) {
  std::string rest = url;
  if (rest.starts_with("redis://")) rest = rest.substr(8);
  if (auto slash = rest.find('/'); slash != std::string::npos) rest = rest.substr(0, slash);
  if (auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
  if (auto colon = rest.rfind(':'); colon != std::string::npos) {
    port = std::atoi(rest.c_str() + colon + 1);
    rest = rest.substr(0, colon);
  }
  host = rest;
  // atoi yields 0 for text that is not a number, so a malformed port is refused here too.
  return !host.empty() && port > 0 && port < 65536;
}

struct ReplyDeleter {
  void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// Runs one command given as separate arguments (binary safe).
Reply command(redisContext* context, const std::vector<std::string>& arguments) {
  // The pointers refer into the strings of `arguments`, which must stay unchanged until the call
  // returns.
  std::vector<const char*> pointers;
  std::vector<std::size_t> lengths;
  for (const std::string& argument : arguments) {
    pointers.push_back(argument.data());
    lengths.push_back(argument.size());
  }
  return Reply(static_cast<redisReply*>(redisCommandArgv(
      context, static_cast<int>(arguments.size()), pointers.data(), lengths.data())));
}

// A null reply means the connection failed and context->err is set; an error reply means Redis
// answered but refused the command, and the connection stays usable.
bool isError(const Reply& reply) { return !reply || reply->type == REDIS_REPLY_ERROR; }

}  // namespace

RedisDirectory::RedisDirectory(std::string redisUrl, std::string ownUrl,
                               RedisDirectorySettings settings)
    : m_ownUrl(std::move(ownUrl)), m_settings(settings) {
  // An empty host marks a bad URL: check() reports it, and connection() returns null without
  // trying the network.
  if (!splitUrl(redisUrl, m_host, m_port)) m_host.clear();
  m_worker = std::thread([this] { run(); });
}

RedisDirectory::~RedisDirectory() {
  {
    // Setting the flag under the mutex keeps the worker from missing it between testing its wait
    // condition and going to sleep.
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_worker.join();
  // Safe to free only after the join, because queued jobs may still use the connection until the
  // worker returns.
  if (m_context) redisFree(m_context);
}

std::chrono::milliseconds RedisDirectory::renewInterval() const {
  // With 60 s claims this is 20000 ms, so a claim survives one missed renewal: the next comes at
  // 40 s, before the expiry.
  return std::chrono::milliseconds(m_settings.claimSeconds * 1000 / 3);
}

bool RedisDirectory::check(std::string* error) {
  if (m_host.empty()) {
    *error = "redis URL is not redis://host:port";
    return false;
  }
  std::mutex doneMutex;
  std::condition_variable doneWake;
  bool done = false;
  std::string reason;
  // The job refers to locals of this function, which is sound because the function waits for it
  // below. doneMutex must not be held here, since enqueue() may run the job on this very thread
  // and the job locks it.
  enqueue([&](redisContext* context) {
    if (!context) {
      reason = "cannot connect to redis at " + m_host + ":" + std::to_string(m_port);
    } else {
      Reply reply(static_cast<redisReply*>(redisCommand(context, "PING")));
      if (!reply) reason = "redis did not answer PING";
    }
    std::lock_guard lock(doneMutex);
    done = true;
    // Notifying with the lock still held stops the waiter from returning and destroying doneWake
    // while notify_all() is using it.
    doneWake.notify_all();
  });
  std::unique_lock lock(doneMutex);
  doneWake.wait(lock, [&] { return done; });
  *error = reason;
  return reason.empty();
}

// Blocks until the job has run. The script goes by address alone and cannot tell an old claim from
// a new one, so this must come before the node claims any room.
int RedisDirectory::dropStaleClaims() {
  std::mutex doneMutex;
  std::condition_variable doneWake;
  bool done = false;
  int dropped = -1;
  enqueue([&](redisContext* context) {
    if (context) {
      Reply reply = command(context, {"EVAL", kDropScript, "1", "verbora:realtime:node:" + m_ownUrl,
                                      m_ownUrl, kRoomPrefix});
      if (!isError(reply) && reply->type == REDIS_REPLY_INTEGER)
        dropped = static_cast<int>(reply->integer);
    }
    std::lock_guard lock(doneMutex);
    done = true;
    doneWake.notify_all();
  });
  std::unique_lock lock(doneMutex);
  doneWake.wait(lock, [&] { return done; });
  return dropped;
}

// `done` runs on the worker, or on the caller's thread before claim() returns when enqueue()
// answers at once, so callers should hold no lock that it needs.
void RedisDirectory::claim(RoomCode code, std::function<void(Claim)> done) {
  enqueue([this, code, done = std::move(done)](redisContext* context) {
    if (!context) return done(Claim::unavailable);
    Reply reply = command(
        context, {"EVAL", kClaimScript, "2", keyOf(code), "verbora:realtime:node:" + m_ownUrl,
                  m_ownUrl, std::to_string(m_settings.claimSeconds), code.text()});
    // A refused script counts as unavailable rather than taken, because it says nothing about who
    // owns the code.
    if (isError(reply) || reply->type != REDIS_REPLY_INTEGER) return done(Claim::unavailable);
    if (reply->integer == 1) {
      // renew() also skips codes in its own list, but that list may have been gathered before this
      // claim. The lock ends with this block, so `done` runs without it.
      std::lock_guard lock(m_pendingMutex);
      m_pendingReleases.erase(code);  // it is ours again: an old release must not delete it
    }
    done(reply->integer == 1 ? Claim::claimed : Claim::taken);
  });
}

void RedisDirectory::release(RoomCode code) {
  enqueue([this, code](redisContext* context) {
    // This may run on the caller's thread while the worker is in renew(), which is why the pending
    // set needs a mutex.
    if (!context) return addPendingRelease(code);
    Reply reply = command(context, {"EVAL", kReleaseScript, "2", keyOf(code),
                                    "verbora:realtime:node:" + m_ownUrl, m_ownUrl, code.text()});
    if (isError(reply)) {
      io::logWarning(kLogComponent, "redis_release_failed", {{"room", code.text()}});
      addPendingRelease(code);
    }
  });
}

void RedisDirectory::locate(RoomCode code, std::function<void(Location)> done) {
  enqueue([code, done = std::move(done)](redisContext* context) {
    if (!context) return done(Location{Location::Kind::unavailable, {}});
    Reply reply(static_cast<redisReply*>(redisCommand(context, "GET %s", keyOf(code).c_str())));
    if (isError(reply)) return done(Location{Location::Kind::unavailable, {}});
    // A missing key comes back as a nil reply, not an error, and means that nobody holds the code.
    if (reply->type != REDIS_REPLY_STRING) return done(Location{Location::Kind::none, {}});
    done(Location{Location::Kind::owner, std::string(reply->str, reply->len)});
  });
}

void RedisDirectory::renew(std::vector<RoomCode> codes) {
  enqueue([this, codes = std::move(codes)](redisContext* context) {
    if (!context) return;  // the next renewal tries again, well within the expiry
    // Releases that could not be sent go first, except for codes that are
    // live rooms again.
    std::set<RoomCode> pending;
    {
      std::lock_guard lock(m_pendingMutex);
      // Taking the whole set lets the blocking calls below run without the lock; releases that
      // fail meanwhile collect in the emptied member.
      pending.swap(m_pendingReleases);
    }
    // With A and B pending and B and C live, only A is released; B is forgotten, since releasing
    // it would delete the claim of a live room.
    for (RoomCode code : codes) pending.erase(code);
    for (auto it = pending.begin(); it != pending.end() && context->err == 0;) {
      Reply reply = command(context, {"EVAL", kReleaseScript, "2", keyOf(*it),
                                      "verbora:realtime:node:" + m_ownUrl, m_ownUrl, it->text()});
      // A code is erased only after Redis accepted its release, so this one and those after it go
      // back into the set below. If the second of three fails, two are kept.
      if (isError(reply)) break;
      it = pending.erase(it);
    }
    if (!pending.empty()) {
      std::lock_guard lock(m_pendingMutex);
      m_pendingReleases.insert(pending.begin(), pending.end());
    }
    // Stops at the first broken connection, as further batches would fail too; the codes left over
    // wait for the next renewal.
    for (std::size_t from = 0; from < codes.size() && context->err == 0; from += kRenewBatch) {
      std::vector<std::string> arguments = {"EVAL",     kRenewScript,
                                            "1",        "verbora:realtime:node:" + m_ownUrl,
                                            m_ownUrl,   std::to_string(m_settings.claimSeconds),
                                            kRoomPrefix};
      for (std::size_t i = from; i < std::min(codes.size(), from + kRenewBatch); ++i) {
        arguments.push_back(codes[i].text());
      }
      Reply reply = command(context, arguments);
      // The count covers one batch, so a long list can log this more than once.
      if (!isError(reply) && reply->type == REDIS_REPLY_INTEGER && reply->integer > 0) {
        io::logWarning(kLogComponent, "room_claims_lost",
                       {{"count", std::to_string(reply->integer)}});
      }
    }
  });
}

void RedisDirectory::addPendingRelease(RoomCode code) {
  std::lock_guard lock(m_pendingMutex);
  m_pendingReleases.insert(code);
}

// Callers read the atomic without a lock while the worker writes it; recordOutcome() stores 0 to
// close the breaker.
bool RedisDirectory::isOpen(Clock::time_point now) const {
  return now.time_since_epoch().count() < m_openUntil.load();
}

void RedisDirectory::enqueue(Job job) {
  // While the breaker is open the answer is known: give it at once on the
  // caller's thread instead of queueing behind calls that will time out.
  if (isOpen(Clock::now())) return job(nullptr);
  {
    std::unique_lock lock(m_mutex);
    if (m_jobs.size() >= m_settings.maxQueuedCalls) {
      // Unlock first: the job may run a callback that calls the directory again, and that would
      // lock m_mutex a second time on this thread.
      lock.unlock();
      return job(nullptr);
    }
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_one();
}

redisContext* RedisDirectory::connection() {
  if (m_context && m_context->err == 0) return m_context;
  if (m_context) {
    redisFree(m_context);
    m_context = nullptr;
  }
  if (m_host.empty()) return nullptr;
  // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 µs.
  timeval timeout{m_settings.timeoutMilliseconds / 1000,
                  (m_settings.timeoutMilliseconds % 1000) * 1000};
  m_context = redisConnectWithTimeout(m_host.c_str(), m_port, timeout);
  if (!m_context || m_context->err) {
    if (m_context) redisFree(m_context);
    m_context = nullptr;
    return nullptr;
  }
  // The time-out given above covers connecting; this one bounds the reads and writes of later
  // commands, so a silent server cannot hold the worker for good.
  redisSetTimeout(m_context, timeout);
  return m_context;
}

void RedisDirectory::recordOutcome(bool failed) {
  if (!failed) {
    // A nonzero back-off means an outage has just ended; clearing it below keeps this to one
    // message per recovery.
    if (m_backoff.count() != 0) io::logWarning(kLogComponent, "redis_back");
    m_backoff = std::chrono::milliseconds(0);
    m_openUntil = 0;
    m_warnedDown = false;
    return;
  }
  // The connection is unusable after an error; the probe reconnects.
  if (m_context) {
    redisFree(m_context);
    m_context = nullptr;
  }
  m_backoff = m_backoff.count() == 0
                  ? kFirstBackoff
                  : std::min<std::chrono::milliseconds>(m_backoff * 2, kLongestBackoff);
  // Counted from now, after the failed call, so time spent waiting for its time-out does not use
  // up the back-off.
  m_openUntil = (Clock::now() + m_backoff).time_since_epoch().count();
  if (!m_warnedDown) {
    // Once per outage, not once per call.
    io::logWarning(kLogComponent, "redis_down", {{"retry_ms", std::to_string(m_backoff.count())}});
    m_warnedDown = true;
  }
}

void RedisDirectory::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(m_mutex);
      // Once stopping, the wait no longer blocks, and the loop goes on until the queue is empty,
      // so waiting callers still get their answers.
      m_wake.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
      if (m_jobs.empty()) return;  // stopping with nothing left to do
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    // Checked again because the breaker may have opened while the job was queued. If Redis hangs
    // with 100 jobs waiting, those reached during the back-off are answered without a time-out of
    // their own.
    if (isOpen(Clock::now())) {
      job(nullptr);
      continue;
    }
    redisContext* context = connection();
    if (!context) {
      // Opens the breaker before answering, so a callback that calls straight back is refused at
      // once instead of being queued.
      recordOutcome(true);
      job(nullptr);
      continue;
    }
    job(context);
    // Looks at the connection, not the job's result: an error reply leaves err at 0 and the
    // breaker closed. Jobs must therefore leave the context allocated.
    recordOutcome(context->err != 0);
  }
}

}  // namespace verbora::realtime
