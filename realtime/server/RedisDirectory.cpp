#include "realtime/server/RedisDirectory.h"

#include "realtime/server/Log.h"

#include <hiredis/hiredis.h>

#include <cstdlib>

namespace verbora::realtime {
namespace {

constexpr int kClaimSeconds = 24 * 60 * 60;
constexpr const char* kReleaseScript =
    "if redis.call('get', KEYS[1]) == ARGV[1] then return redis.call('del', KEYS[1]) else return 0 end";

std::string keyOf(RoomCode code) { return "verbora:realtime:room:" + code.text(); }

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
  return !host.empty() && port > 0 && port < 65536;
}

struct ReplyDeleter {
  void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

}  // namespace

RedisDirectory::RedisDirectory(std::string redisUrl, std::string ownUrl) : m_ownUrl(std::move(ownUrl)) {
  if (!splitUrl(redisUrl, m_host, m_port)) m_host.clear();
  m_worker = std::thread([this] { run(); });
}

RedisDirectory::~RedisDirectory() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_worker.join();
  if (m_context) redisFree(m_context);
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
  enqueue([&](redisContext* context) {
    if (!context) {
      reason = "cannot connect to redis at " + m_host + ":" + std::to_string(m_port);
    } else {
      Reply reply(static_cast<redisReply*>(redisCommand(context, "PING")));
      if (!reply) reason = "redis did not answer PING";
    }
    std::lock_guard lock(doneMutex);
    done = true;
    doneWake.notify_all();
  });
  std::unique_lock lock(doneMutex);
  doneWake.wait(lock, [&] { return done; });
  *error = reason;
  return reason.empty();
}

void RedisDirectory::claim(RoomCode code, std::function<void(Claim)> done) {
  enqueue([this, code, done = std::move(done)](redisContext* context) {
    if (!context) return done(Claim::unavailable);
    Reply reply(static_cast<redisReply*>(redisCommand(context, "SET %s %b NX EX %d", keyOf(code).c_str(),
                                                      m_ownUrl.data(), m_ownUrl.size(), kClaimSeconds)));
    if (!reply || reply->type == REDIS_REPLY_ERROR) return done(Claim::unavailable);
    done(reply->type == REDIS_REPLY_STATUS ? Claim::claimed : Claim::taken);
  });
}

void RedisDirectory::release(RoomCode code) {
  enqueue([this, code](redisContext* context) {
    if (!context) return;
    Reply reply(static_cast<redisReply*>(
        redisCommand(context, "EVAL %s 1 %s %b", kReleaseScript, keyOf(code).c_str(), m_ownUrl.data(), m_ownUrl.size())));
    if (!reply || reply->type == REDIS_REPLY_ERROR) {
      logEvent(LogLevel::warning, "redis_release_failed", {{"room", code.text()}});
    }
  });
}

void RedisDirectory::locate(RoomCode code, std::function<void(std::string)> done) {
  enqueue([code, done = std::move(done)](redisContext* context) {
    if (!context) return done({});
    Reply reply(static_cast<redisReply*>(redisCommand(context, "GET %s", keyOf(code).c_str())));
    if (!reply || reply->type != REDIS_REPLY_STRING) return done({});
    done(std::string(reply->str, reply->len));
  });
}

void RedisDirectory::enqueue(Job job) {
  {
    std::lock_guard lock(m_mutex);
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
  timeval timeout{2, 0};
  m_context = redisConnectWithTimeout(m_host.c_str(), m_port, timeout);
  if (!m_context || m_context->err) {
    if (m_context) {
      logEvent(LogLevel::warning, "redis_unreachable", {{"error", m_context->errstr}});
      redisFree(m_context);
    }
    m_context = nullptr;
    return nullptr;
  }
  redisSetTimeout(m_context, timeout);
  return m_context;
}

void RedisDirectory::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
      if (m_jobs.empty()) return;  // stopping with nothing left to do
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    job(connection());
  }
}

}  // namespace verbora::realtime
