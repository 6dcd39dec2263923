#pragma once
// verbora-server's connection to Redis: a small pool of blocking hiredis
// connections, each call bounded by a time-out, behind a circuit breaker.
//
// The server's workers already block on the database, so a Redis call runs
// on the calling worker with a connection borrowed for its duration; at most
// `connections` calls are in Redis at once and a caller waits for a free
// connection no longer than the time-out. A call that fails (time-out, lost
// connection, refused connect) opens the breaker: for a back-off that grows
// while Redis stays down (250 ms to 10 s), every call returns at once without
// touching Redis, so a stalled or dead Redis costs each request at most one
// time-out, and most nothing. Then one call probes again.
//
// Thread-safe; the destructor must not race a call.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;
struct redisReply;

namespace verbora::server::redis {

struct ReplyDeleter {
  void operator()(redisReply* reply) const;
};
// One reply; null when the call failed before a reply came.
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

struct ClientSettings {
  int timeoutMilliseconds = 200;  // per connect and per command
  int connections = 8;
};

// Where redis://[user:password@]host[:port][/db] points; empty host when the
// text is not such a URL.
struct Address {
  std::string host;
  int port = 6379;
  int database = 0;
  std::string password;
};
Address parseUrl(std::string_view url);

class Client {
 public:
  Client(std::string url, ClientSettings settings = {});
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Connects once and answers PING; false (with a reason) when Redis is
  // not there or the URL is not redis://host:port.
  bool check(std::string* error);

  // Commands and their replies on one connection, given in order; runs
  // them as one pipeline (one round trip). `command` is called once per
  // reply, in order, and returns false when the reply is not what was
  // expected (then the call counts as failed). Returns false, calling
  // nothing, when the breaker is open or no connection came in time; false
  // too when any reply failed.
  using Command = std::vector<std::string>;
  bool run(const std::vector<Command>& commands,
           const std::function<bool(std::size_t index, redisReply* reply)>& command);

  // True while the breaker is closed (the last call succeeded or none failed yet).
  bool isAvailable() const;
  // Counts the times the breaker has opened, so a caller can tell an
  // outage happened since it last looked.
  std::uint64_t outages() const { return m_outages.load(); }

 private:
  using Clock = std::chrono::steady_clock;
  struct Connection;
  std::unique_ptr<Connection> acquire();
  void release(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> connect();
  void recordOutcome(bool failed);

  Address m_address;
  ClientSettings m_settings;
  std::mutex m_mutex;
  std::condition_variable m_released;
  std::vector<std::unique_ptr<Connection>> m_idle;  // a null entry reconnects on use
  std::atomic<Clock::rep> m_openUntil{0};
  std::mutex m_breakerMutex;
  std::chrono::milliseconds m_backoff{0};
  std::atomic<std::uint64_t> m_outages{0};
};

// True when `reply` is a reply and not an error.
bool isOk(const redisReply* reply);
// The text of a string or status reply, empty otherwise.
std::string_view textOf(const redisReply* reply);

}  // namespace verbora::server::redis
