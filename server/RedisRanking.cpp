#include "server/RedisRanking.h"

#include "server/JsonText.h"
#include "server/Log.h"
#include "server/Storage.h"
#include "server/redis/RedisClient.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <random>

namespace verbora::server {
namespace {

constexpr std::size_t kPushBatch = 1000;
// Revisions from the database's sequence can commit slightly out of order;
// a catch-up re-reads this many below the highest Redis holds.
constexpr std::int64_t kRevisionOverlap = 10000;
constexpr auto kIdlePoll = std::chrono::seconds(1);
constexpr int kLockMilliseconds = 30000;
constexpr auto kStartWait = std::chrono::seconds(60);
// A double holds every integer up to 2^53 exactly; beyond it two scores
// could compare equal that differ, so points are clamped there.
constexpr std::int64_t kLargestScore = std::int64_t{1} << 53;

// apply(prefix, member, revision, league, overall score, league score,
// payload, top size, bump): stores the row unless a newer one is held.
constexpr const char* kApply = R"(
local function apply(p, m, rev, league, os, ls, payload, n, bump)
  local rows = p .. 'rows'
  local old = redis.call('hget', rows, m)
  local oldLeague = nil
  if old then
    local oldRev, ol = string.match(old, '^(%d+) (%-?%d+) ')
    if tonumber(oldRev) >= tonumber(rev) then return 0 end
    oldLeague = ol
  end
  local function place(key, tv, score)
    if bump then
      local before = redis.call('zrank', key, m)
      redis.call('zadd', key, score, m)
      local after = redis.call('zrank', key, m)
      if (before and before < n) or after < n then redis.call('incr', tv) end
    else
      redis.call('zadd', key, score, m)
    end
  end
  if oldLeague and oldLeague ~= league then
    local olk = p .. 'league:' .. oldLeague
    local r = redis.call('zrank', olk, m)
    if bump and r and r < n then redis.call('incr', p .. 'tv:league:' .. oldLeague) end
    redis.call('zrem', olk, m)
  end
  place(p .. 'overall', p .. 'tv:overall', os)
  place(p .. 'league:' .. league, p .. 'tv:league:' .. league, ls)
  redis.call('hset', rows, m, payload)
  if tonumber(rev) > tonumber(redis.call('get', p .. 'high') or '0') then
    redis.call('set', p .. 'high', rev)
  end
  return 1
end
local function topSize(p, n)
  return math.max(n, tonumber(redis.call('get', p .. 'topsize') or '0'))
end
)";

// ARGV: prefix, top size, bump (1/0), then six values per row.
constexpr const char* kPushBody = R"(
local p = ARGV[1]
local n = topSize(p, tonumber(ARGV[2]))
local bump = ARGV[3] == '1'
local applied = 0
for i = 4, #ARGV, 6 do
  applied = applied + apply(p, ARGV[i], ARGV[i+1], ARGV[i+2], ARGV[i+3], ARGV[i+4], ARGV[i+5], n, bump)
end
return applied)";

// ARGV: prefix, top size, league, overall token, league token, then
// optionally the requester's six row values. Returns {0} when Redis holds
// no complete build; else {1, overall board, league board, own payload},
// a board being {token, own rank (0: absent), rows}, rows being member and
// payload pairs, left empty when the caller's token is current.
constexpr const char* kReadBody = R"(
local p = ARGV[1]
local n = tonumber(ARGV[2])
if #ARGV >= 11 then apply(p, ARGV[6], ARGV[7], ARGV[8], ARGV[9], ARGV[10], ARGV[11], topSize(p, n), true) end
local gen = redis.call('get', p .. 'ready')
if not gen then return {0} end
if tonumber(redis.call('get', p .. 'topsize') or '0') < n then redis.call('set', p .. 'topsize', n) end
local id = ARGV[6]
local function board(key, tvKey, token)
  local t = gen .. ':' .. (redis.call('get', tvKey) or '0')
  local rank = 0
  if id then
    local r = redis.call('zrank', key, id)
    if r then rank = r + 1 end
  end
  local rows = {}
  if t ~= token then
    local members = redis.call('zrange', key, 0, n - 1)
    for from = 1, #members, 1000 do
      local chunk = {}
      for i = from, math.min(#members, from + 999) do chunk[#chunk + 1] = members[i] end
      local payloads = redis.call('hmget', p .. 'rows', unpack(chunk))
      for i = 1, #chunk do
        rows[#rows + 1] = chunk[i]
        rows[#rows + 1] = payloads[i] or ''
      end
    end
  end
  return {t, rank, rows}
end
local own = false
if id then own = redis.call('hget', p .. 'rows', id) end
return {1, board(p .. 'overall', p .. 'tv:overall', ARGV[4]),
        board(p .. 'league:' .. ARGV[3], p .. 'tv:league:' .. ARGV[3], ARGV[5]), own})";

// Thrown from a database scan to end it when the server stops.
struct Quitting {};

std::string memberOf(std::int64_t id) {
  char text[24];
  std::snprintf(text, sizeof text, "%019lld", static_cast<long long>(id));
  return text;
}

std::string scoreOf(std::int64_t points) {
  return std::to_string(-std::clamp(points, -kLargestScore, kLargestScore));
}

void appendField(std::string& out, const std::string& text) {
  out += std::to_string(text.size());
  out += ':';
  out += text;
}

// "<revision> <league> <overall points> <league points> " and then the
// public id, avatar name, avatar and game id, each as "<length>:<bytes>"
// so that no byte of a name can be taken for a separator.
std::string payloadOf(const Account& account) {
  std::string out = std::to_string(account.revision) + ' ' + std::to_string(account.currentLeague) +
                    ' ' + std::to_string(account.totalLeaguePoints()) + ' ' +
                    std::to_string(account.pointsInLeague(account.currentLeague)) + ' ';
  appendField(out, account.publicId);
  appendField(out, account.avatarName);
  appendField(out, account.currentAvatar);
  appendField(out, account.gameId);
  return out;
}

void appendRow(std::vector<std::string>& arguments, const Account& account) {
  arguments.push_back(memberOf(account.id));
  arguments.push_back(std::to_string(account.revision));
  arguments.push_back(std::to_string(account.currentLeague));
  arguments.push_back(scoreOf(account.totalLeaguePoints()));
  arguments.push_back(scoreOf(account.pointsInLeague(account.currentLeague)));
  arguments.push_back(payloadOf(account));
}

struct Row {
  std::int64_t league = 0, overallPoints = 0, leaguePoints = 0;
  std::string publicId, avatarName, currentAvatar, gameId;
};

bool readNumber(std::string_view& text, std::int64_t& value, char end) {
  auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || next == text.data() + text.size() || *next != end) return false;
  text.remove_prefix(static_cast<std::size_t>(next - text.data()) + 1);
  return true;
}

bool readField(std::string_view& text, std::string& value) {
  std::int64_t length = 0;
  if (!readNumber(text, length, ':') || length < 0 ||
      static_cast<std::size_t>(length) > text.size())
    return false;
  value.assign(text.substr(0, static_cast<std::size_t>(length)));
  text.remove_prefix(static_cast<std::size_t>(length));
  return true;
}

std::optional<Row> parsePayload(std::string_view text) {
  Row row;
  std::int64_t revision = 0;
  if (!readNumber(text, revision, ' ') || !readNumber(text, row.league, ' ') ||
      !readNumber(text, row.overallPoints, ' ') || !readNumber(text, row.leaguePoints, ' ') ||
      !readField(text, row.publicId) || !readField(text, row.avatarName) ||
      !readField(text, row.currentAvatar) || !readField(text, row.gameId))
    return std::nullopt;
  return row;
}

std::int64_t idOf(std::string_view member) {
  std::int64_t id = 0;
  std::from_chars(member.data(), member.data() + member.size(), id);
  return id;
}

RankedRow rankedRow(std::int64_t rank, std::int64_t id, const Row& row, bool byLeague) {
  return {rank,
          id,
          byLeague ? row.leaguePoints : row.overallPoints,
          row.league,
          row.publicId,
          row.avatarName,
          row.currentAvatar,
          row.gameId};
}

// The board's rows as the in-memory ranking serialises them.
std::shared_ptr<const TopBlock> blockOf(const redisReply* rows, bool byLeague) {
  auto block = std::make_shared<TopBlock>();
  block->rows.reserve(rows->elements / 2);
  for (std::size_t i = 0; i + 1 < rows->elements; i += 2) {
    std::int64_t id = idOf(redis::textOf(rows->element[i]));
    std::optional<Row> row = parsePayload(redis::textOf(rows->element[i + 1]));
    if (!row) continue;  // a member without its row: never written by this code
    if (!block->json.empty()) block->json += ',';
    std::size_t begin = block->json.size();
    appendLeaderboardRow(
        block->json,
        rankedRow(static_cast<std::int64_t>(block->rows.size()) + 1, id, *row, byLeague),
        row->publicId);
    block->rows.push_back({id, begin, block->json.size()});
  }
  return block;
}

std::string randomToken() {
  std::random_device device;
  std::uint64_t value =
      (std::uint64_t{device()} << 32) ^ device() ^
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

RedisRanking::RedisRanking(redis::Client& client, Storage& storage, std::size_t topSize,
                           std::string prefix)
    : m_client(client),
      m_storage(storage),
      m_topSize(topSize),
      m_prefix(std::move(prefix)),
      m_owner(randomToken()),
      m_behind(std::numeric_limits<std::int64_t>::max()) {}

RedisRanking::~RedisRanking() {
  m_quitting = true;
  {
    std::lock_guard lock(m_wakeMutex);
    m_stopping = true;
  }
  m_wakeUp.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void RedisRanking::start() {
  // The first pass runs before the node serves anything, so a node that
  // finds Redis empty builds it before its first answer (and one that
  // finds another node building waits for it, within a bound).
  auto deadline = std::chrono::steady_clock::now() + kStartWait;
  while (!syncOnce() && m_client.isAvailable() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  m_thread = std::thread([this] { run(); });
}

void RedisRanking::wake() {
  {
    std::lock_guard lock(m_wakeMutex);
    m_woken = true;
  }
  m_wakeUp.notify_all();
}

void RedisRanking::noteFailure(std::int64_t revision) {
  std::int64_t held = m_behind.load();
  while (revision < held && !m_behind.compare_exchange_weak(held, revision)) {
  }
}

namespace {

// A Lua script run by its hash (EVALSHA), so a call sends the arguments
// and not the script's text. Redis forgets scripts when it restarts or is
// flushed of them; a NOSCRIPT answer then sends the text once (EVAL, which
// also makes Redis keep it again). The hash depends only on the text, so
// one is kept for every Redis and every ranking.
class LuaScript {
 public:
  explicit LuaScript(std::string body) : m_body(std::move(body)) {}

  // Runs with `arguments` (no keys); `onReply` checks the script's reply.
  bool run(redis::Client& client, const std::vector<std::string>& arguments,
           const std::function<bool(redisReply*)>& onReply) {
    std::string sha = hash();
    if (sha.empty()) {
      client.run({{"SCRIPT", "LOAD", m_body}}, [&](std::size_t, redisReply* reply) {
        sha = std::string(redis::textOf(reply));
        return !sha.empty();
      });
      if (sha.empty()) return false;
      std::lock_guard lock(m_mutex);
      m_sha = sha;
    }
    bool unknown = false;
    auto check = [&](std::size_t, redisReply* reply) {
      if (reply && reply->type == REDIS_REPLY_ERROR &&
          std::string_view(reply->str, reply->len).starts_with("NOSCRIPT")) {
        unknown = true;
        return true;
      }
      return redis::isOk(reply) && onReply(reply);
    };
    if (!client.run({command("EVALSHA", sha, arguments)}, check)) return false;
    if (!unknown) return true;
    unknown = false;
    return client.run({command("EVAL", m_body, arguments)}, check) && !unknown;
  }

 private:
  static redis::Client::Command command(const char* verb, const std::string& script,
                                        const std::vector<std::string>& arguments) {
    redis::Client::Command words;
    words.reserve(arguments.size() + 3);
    words.push_back(verb);
    words.push_back(script);
    words.push_back("0");
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
  }
  std::string hash() {
    std::lock_guard lock(m_mutex);
    return m_sha;
  }
  const std::string m_body;
  std::mutex m_mutex;
  std::string m_sha;
};

LuaScript& pushScript() {
  static LuaScript script(std::string(kApply) + kPushBody);
  return script;
}

LuaScript& readScript() {
  static LuaScript script(std::string(kApply) + kReadBody);
  return script;
}

}  // namespace

bool RedisRanking::push(const std::vector<Account>& accounts, bool bump) {
  std::vector<std::string> arguments{m_prefix, std::to_string(m_topSize), bump ? "1" : "0"};
  arguments.reserve(3 + accounts.size() * 6);
  for (const Account& account : accounts) appendRow(arguments, account);
  return pushScript().run(m_client, arguments,
                          [](redisReply* reply) { return reply->type == REDIS_REPLY_INTEGER; });
}

bool RedisRanking::update(const Account& account) {
  if (push({account}, true)) return true;
  noteFailure(account.revision);
  wake();
  return false;
}

std::optional<Leaderboards> RedisRanking::read(const Account* own, std::int64_t league) {
  const std::string overallKey = "overall";
  const std::string leagueKey = "league:" + std::to_string(league);
  Cached overallCached, leagueCached;
  {
    std::lock_guard lock(m_cacheMutex);
    if (auto found = m_cache.find(overallKey); found != m_cache.end())
      overallCached = found->second;
    if (auto found = m_cache.find(leagueKey); found != m_cache.end()) leagueCached = found->second;
  }
  std::vector<std::string> arguments{m_prefix, std::to_string(m_topSize), std::to_string(league),
                                     overallCached.token, leagueCached.token};
  if (own) appendRow(arguments, *own);

  std::optional<Leaderboards> result;
  bool notBuilt = false;
  bool answered = readScript().run(m_client, arguments, [&](redisReply* reply) {
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements < 1) return false;
    if (reply->element[0]->integer == 0) {
      notBuilt = true;
      return true;
    }
    if (reply->elements < 4) return false;
    std::optional<Row> ownRow;
    if (own) ownRow = parsePayload(redis::textOf(reply->element[3]));
    Leaderboards lists;
    auto fill = [&](const redisReply* board, Cached& cached, const std::string& key, bool byLeague,
                    LeaderboardList& list) {
      if (board->type != REDIS_REPLY_ARRAY || board->elements < 3) return false;
      std::string token(redis::textOf(board->element[0]));
      if (token != cached.token || !cached.block) {
        cached.token = token;
        cached.block = blockOf(board->element[2], byLeague);
        std::lock_guard lock(m_cacheMutex);
        m_cache[key] = cached;
      }
      list.top = cached.block;
      list.ownRank = board->element[1]->integer;
      if (ownRow && list.ownRank > 0)
        list.own = rankedRow(list.ownRank, own->id, *ownRow, byLeague);
      return true;
    };
    if (!fill(reply->element[1], overallCached, overallKey, false, lists.overall) ||
        !fill(reply->element[2], leagueCached, leagueKey, true, lists.league))
      return false;
    result = std::move(lists);
    return true;
  });
  if (!answered || notBuilt) {
    // The requester's row is not owed to Redis: it is in the database, and
    // the requester's next read applies it again. (Noting its revision
    // would send a catch-up back to that row's last write, perhaps months.)
    if (m_ready.exchange(false) || notBuilt) wake();
    return std::nullopt;
  }
  m_ready = true;
  return result;
}

bool RedisRanking::catchUp(std::int64_t revision) {
  std::vector<Account> batch;
  bool failed = false;
  try {
    m_storage.forEachAccountSince(revision, [&](const Account& account) {
      if (m_quitting) throw Quitting();
      if (failed) return;
      batch.push_back(account);
      if (batch.size() >= kPushBatch) {
        failed = !push(batch, true);
        batch.clear();
      }
    });
  } catch (const Quitting&) {
    return false;
  } catch (const std::exception& error) {
    io::logWarning(kLogComponent, "ranking_catch_up_failed", {{"error", error.what()}});
    return false;
  }
  if (!failed && !batch.empty()) failed = !push(batch, true);
  return !failed;
}

bool RedisRanking::rebuild() {
  const std::string lockKey = m_prefix + "rebuilding";
  bool locked = false;
  m_client.run({{"SET", lockKey, m_owner, "NX", "PX", std::to_string(kLockMilliseconds)}},
               [&](std::size_t, redisReply* reply) {
                 locked = redis::textOf(reply) == "OK";
                 return redis::isOk(reply);
               });
  if (!locked) return false;  // another node builds; its generation ends the wait
  io::logInfo(kLogComponent, "ranking_rebuild_started");
  auto started = std::chrono::steady_clock::now();
  std::vector<Account> batch;
  bool failed = false;
  std::size_t players = 0;
  auto flush = [&] {
    // Each batch also extends the lock, so a long build keeps it and a
    // node that died mid-build frees it within the lock's expiry.
    failed = !push(batch, false) ||
             !m_client.run({{"PEXPIRE", lockKey, std::to_string(kLockMilliseconds)}},
                           [](std::size_t, redisReply* reply) { return redis::isOk(reply); });
    players += batch.size();
    batch.clear();
  };
  try {
    m_storage.forEachAccountSince(0, [&](const Account& account) {
      if (m_quitting) throw Quitting();
      if (failed) return;
      batch.push_back(account);
      if (batch.size() >= kPushBatch) flush();
    });
  } catch (const Quitting&) {
    failed = true;  // the lock expires on its own; the next node to look builds
  } catch (const std::exception& error) {
    io::logWarning(kLogComponent, "ranking_rebuild_failed", {{"error", error.what()}});
    failed = true;
  }
  if (!failed && !batch.empty()) flush();
  bool done = false;
  if (!failed) {
    done = m_client.run({{"SET", m_prefix + "ready", randomToken()}, {"DEL", lockKey}},
                        [](std::size_t, redisReply* reply) { return redis::isOk(reply); });
  }
  io::log(done ? io::LogLevel::Info : io::LogLevel::Warning, kLogComponent,
          done ? "ranking_rebuilt" : "ranking_rebuild_failed",
          {{"players", std::to_string(players)},
           {"ms", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - started)
                                     .count())}});
  return done;
}

bool RedisRanking::syncOnce() {
  if (!m_client.isAvailable()) return false;
  if (m_client.outages() != m_outagesSeen) {
    m_outagesSeen = m_client.outages();
    m_afterOutage = true;
  }
  std::optional<std::string> generation;
  std::int64_t high = 0;
  bool answered = m_client.run({{"GET", m_prefix + "ready"}, {"GET", m_prefix + "high"}},
                               [&](std::size_t index, redisReply* reply) {
                                 if (!redis::isOk(reply)) return false;
                                 std::string_view text = redis::textOf(reply);
                                 if (index == 0 && reply->type == REDIS_REPLY_STRING)
                                   generation = std::string(text);
                                 if (index == 1 && !text.empty())
                                   std::from_chars(text.data(), text.data() + text.size(), high);
                                 return true;
                               });
  if (!answered) return false;
  if (!generation) {
    m_ready = false;
    std::int64_t behindBefore = m_behind.load();
    if (!rebuild()) return false;
    // Everything committed before the build began is in; pushes that
    // failed during it are still owed.
    m_behind.compare_exchange_strong(behindBefore, std::numeric_limits<std::int64_t>::max());
    m_afterOutage = false;
    m_ready = true;
    return true;
  }
  const std::int64_t behind = m_behind.exchange(std::numeric_limits<std::int64_t>::max());
  if (behind == std::numeric_limits<std::int64_t>::max() && !m_afterOutage) {
    m_ready = true;
    return true;
  }
  std::int64_t since = std::max<std::int64_t>(0, high - kRevisionOverlap);
  if (behind != std::numeric_limits<std::int64_t>::max())
    since = std::min(since, std::max<std::int64_t>(0, behind - 1));
  if (!catchUp(since)) {
    noteFailure(behind);
    return false;
  }
  m_afterOutage = false;
  m_ready = true;
  return true;
}

void RedisRanking::run() {
  for (;;) {
    {
      std::unique_lock lock(m_wakeMutex);
      m_wakeUp.wait_for(lock, kIdlePoll, [this] { return m_stopping || m_woken; });
      if (m_stopping) return;
      m_woken = false;
    }
    syncOnce();
  }
}

}  // namespace verbora::server
