#include "server/redis/RedisClient.h"

#include "engine/io/Log.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>

namespace verbora::server::redis {
namespace {

constexpr std::string_view kRedisLog = "redis";

constexpr auto kFirstBackoff = std::chrono::milliseconds(250);
constexpr auto kLongestBackoff = std::chrono::seconds(10);

int toNumber(std::string_view text, int fallback) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

}  // namespace

void ReplyDeleter::operator()(redisReply* reply) const { freeReplyObject(reply); }

bool isOk(const redisReply* reply) { return reply && reply->type != REDIS_REPLY_ERROR; }

std::string_view textOf(const redisReply* reply) {
  if (!reply || (reply->type != REDIS_REPLY_STRING && reply->type != REDIS_REPLY_STATUS)) return {};
  return {reply->str, reply->len};
}

Address parseUrl(std::string_view url) {
  Address address;
  if (!url.starts_with("redis://")) return address;
  std::string_view rest = url.substr(8);
  if (auto slash = rest.find('/'); slash != std::string_view::npos) {
    std::string_view database = rest.substr(slash + 1);
    rest = rest.substr(0, slash);
    address.database = database.empty() ? 0 : toNumber(database, -1);
    if (address.database < 0) return {};
  }
  if (auto at = rest.rfind('@'); at != std::string_view::npos) {
    std::string_view credentials = rest.substr(0, at);
    rest = rest.substr(at + 1);
    // redis://:password@host or redis://user:password@host; only the
    // password is used (AUTH with one argument).
    auto colon = credentials.find(':');
    address.password =
        std::string(colon == std::string_view::npos ? credentials : credentials.substr(colon + 1));
  }
  if (auto colon = rest.rfind(':'); colon != std::string_view::npos) {
    address.port = toNumber(rest.substr(colon + 1), -1);
    rest = rest.substr(0, colon);
  }
  if (rest.empty() || address.port <= 0 || address.port > 65535) return {};
  address.host = std::string(rest);
  return address;
}

struct Client::Connection {
  redisContext* context = nullptr;
  ~Connection() {
    if (context) redisFree(context);
  }
};

Client::Client(std::string url, ClientSettings settings)
    : m_address(parseUrl(url)), m_settings(settings) {
  m_idle.resize(static_cast<std::size_t>(std::max(1, m_settings.connections)));
}

Client::~Client() = default;

std::unique_ptr<Client::Connection> Client::connect() {
  if (m_address.host.empty()) return nullptr;
  const int ms = m_settings.timeoutMilliseconds;
  timeval timeout{ms / 1000, (ms % 1000) * 1000};
  auto connection = std::make_unique<Connection>();
  connection->context = redisConnectWithTimeout(m_address.host.c_str(), m_address.port, timeout);
  if (!connection->context || connection->context->err) return nullptr;
  redisSetTimeout(connection->context, timeout);
  if (!m_address.password.empty()) {
    Reply reply(static_cast<redisReply*>(redisCommand(
        connection->context, "AUTH %b", m_address.password.data(), m_address.password.size())));
    if (!isOk(reply.get())) return nullptr;
  }
  if (m_address.database != 0) {
    Reply reply(static_cast<redisReply*>(
        redisCommand(connection->context, "SELECT %d", m_address.database)));
    if (!isOk(reply.get())) return nullptr;
  }
  return connection;
}

bool Client::check(std::string* error) {
  if (m_address.host.empty()) {
    *error = "the Redis URL is not redis://host:port[/db]";
    return false;
  }
  bool answered = run({{"PING"}}, [](std::size_t, redisReply* reply) { return isOk(reply); });
  if (!answered)
    *error = "Redis at " + m_address.host + ":" + std::to_string(m_address.port) +
             " did not answer PING";
  return answered;
}

bool Client::isAvailable() const {
  return Clock::now().time_since_epoch().count() >= m_openUntil.load();
}

std::unique_ptr<Client::Connection> Client::acquire() {
  std::unique_lock lock(m_mutex);
  // Waiting longer than a call may take would only queue requests behind a
  // Redis that is not answering; such a caller is told "unavailable".
  if (!m_released.wait_for(lock, std::chrono::milliseconds(m_settings.timeoutMilliseconds),
                           [this] { return !m_idle.empty(); }))
    return nullptr;
  auto connection = std::move(m_idle.back());
  m_idle.pop_back();
  return connection ? std::move(connection) : std::make_unique<Connection>();
}

void Client::release(std::unique_ptr<Connection> connection) {
  {
    std::lock_guard lock(m_mutex);
    if (connection && !connection->context) connection.reset();
    m_idle.push_back(std::move(connection));
  }
  m_released.notify_one();
}

bool Client::run(const std::vector<Command>& commands,
                 const std::function<bool(std::size_t, redisReply*)>& command) {
  if (!isAvailable()) return false;
  std::unique_ptr<Connection> connection = acquire();
  if (!connection) return false;  // every connection busy for a whole time-out
  if (!connection->context) {
    std::unique_ptr<Connection> fresh = connect();
    if (!fresh) {
      release(std::make_unique<Connection>());
      recordOutcome(true);
      return false;
    }
    connection = std::move(fresh);
  }
  redisContext* context = connection->context;
  std::vector<const char*> pointers;
  std::vector<std::size_t> lengths;
  for (const Command& arguments : commands) {
    pointers.clear();
    lengths.clear();
    for (const std::string& argument : arguments) {
      pointers.push_back(argument.data());
      lengths.push_back(argument.size());
    }
    redisAppendCommandArgv(context, static_cast<int>(arguments.size()), pointers.data(),
                           lengths.data());
  }
  bool expected = true;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    void* raw = nullptr;
    if (redisGetReply(context, &raw) != REDIS_OK) break;
    Reply reply(static_cast<redisReply*>(raw));
    if (expected && !command(i, reply.get())) expected = false;
  }
  // A connection that failed mid-pipeline holds replies nobody will read.
  const bool broken = context->err != 0;
  if (broken) connection.reset();
  release(std::move(connection));
  recordOutcome(broken);
  return !broken && expected;
}

void Client::recordOutcome(bool failed) {
  std::lock_guard lock(m_breakerMutex);
  if (!failed) {
    if (m_backoff.count() != 0) io::logWarning(kRedisLog, "redis_back");
    m_backoff = std::chrono::milliseconds(0);
    m_openUntil = 0;
    return;
  }
  const bool wasClosed = m_backoff.count() == 0;
  m_backoff = wasClosed ? kFirstBackoff
                        : std::min<std::chrono::milliseconds>(m_backoff * 2, kLongestBackoff);
  m_openUntil = (Clock::now() + m_backoff).time_since_epoch().count();
  if (wasClosed) {
    // Once per outage, not once per call.
    ++m_outages;
    io::logWarning(kRedisLog, "redis_down", {{"retry_ms", std::to_string(m_backoff.count())}});
  }
}

}  // namespace verbora::server::redis
