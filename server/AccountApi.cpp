/*
 * Answers the account routes by checking the request, reading or writing one account in the
 * storage, and building the JSON reply. Reads go straight to findAccount. Writes first pass
 * parseBody and a parser for their route, then hand writeRanked a WriteRequest and a rule; the
 * storage calls the rule with the current account, and a changed standing is pushed to the ranking
 * afterwards. Rules may run more than once, so they change only the account and locals that each
 * run sets again. Malformed input is refused before the storage is reached.
 */
#include "server/AccountApi.h"

#include "server/AccountRules.h"
#include "server/JsonText.h"
#include "server/Metrics.h"
#include "server/Ranking.h"
#include "server/RateLimiter.h"
#include "server/Records.h"
#include "server/Storage.h"
#include "server/Validation.h"

#include <ctime>

namespace verbora::server {
namespace {

constexpr const char* kSuccess = "success";

std::int64_t nowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string successBody(std::string_view message) {
  io::Json json = io::Json::object();
  json["status"] = kSuccess;
  json["msg"] = message;
  return io::dumpJson(json);
}

ApiReply refuse(int status, std::string_view message) { return {status, errorBody(message)}; }

// Stable across runs and builds, unlike std::hash: kept fingerprints must
// match after a restart.
std::string fingerprint(std::string_view route, std::string_view body) {
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](std::string_view text) {
    for (unsigned char c : text) {
      hash ^= c;
      hash *= 1099511628211ull;
    }
  };
  mix(route);
  // The separator marks where the route ends; without it, route "ab" with body "c" and route "a"
  // with body "bc" would hash alike.
  mix("\n");
  mix(body);
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// An empty result means `record` is filled and the caller may go on; otherwise the result is the
// 400 to send and the record must not be used.
template <class Record>
std::optional<ApiReply> parseBody(std::string_view body, Record& record) {
  std::string error;
  if (!isValidUtf8(body)) return refuse(400, "body is not valid UTF-8");
  if (!io::fromJson(body, record, &error))
    return refuse(400, "body is not a valid record: " + error);
  return std::nullopt;
}

// The pointer refers into `query` and is good only as long as that map entry. Null means the key
// is missing; a key with an empty value still gives a pointer.
const std::string* find(const QueryParameters& query, std::string_view key) {
  auto found = query.find(key);
  return found == query.end() ? nullptr : &found->second;
}

// Writes one leaderboard list: the cached top rows, with the requester's own
// row put back under the real device id so the game finds itself, and
// appended when it falls outside the top, so the game always has the
// player's own points. Other players keep their public ids.
void appendList(std::string& out, const LeaderboardList& list, std::int64_t ownId,
                std::string_view deviceId) {
  const TopBlock& top = *list.top;
  out += '[';
  const TopBlock::Span* ownSpan = nullptr;
  // Ranks start at 1, so rank 3 is rows[2]. The id is compared as well, because a row must not be
  // replaced if the cached block has another account at that rank; the own row is then appended
  // instead.
  if (ownId != 0 && list.own && static_cast<std::size_t>(list.ownRank) <= top.rows.size()) {
    const TopBlock::Span& span = top.rows[list.ownRank - 1];
    if (span.accountId == ownId) ownSpan = &span;
  }
  if (ownSpan) {
    // Splices by byte offsets: everything before the own row, the fresh row in its place, then
    // everything after it. The commas around the row come with the copied parts.
    out.append(top.json, 0, ownSpan->begin);
    appendLeaderboardRow(out, *list.own, deviceId);
    out.append(top.json, ownSpan->end, std::string::npos);
  } else {
    out += top.json;
    if (list.own) {
      // An empty top block gets no comma, or the list would open with one and be invalid JSON.
      if (!top.json.empty()) out += ',';
      appendLeaderboardRow(out, *list.own, deviceId);
    }
  }
  out += ']';
}

}  // namespace

WriteResult AccountApi::writeRanked(const WriteRequest& request, const WriteRule& rule) {
  // Whether the write, as last decided, changed the player's Standing (a
  // registration always does): most writes (coins, power-ups) leave the
  // leaderboards alone, and then skip the push to the shared ranking.
  bool moved = true;
  WriteResult result = m_storage.write(request, [&](std::optional<Account>& account) {
    std::optional<Standing> before;
    // Must be taken before the rule runs, because the rule edits the account in place and
    // comparing afterwards would find nothing changed.
    if (account) before = Standing::of(*account);
    WriteDecision decision = rule(account);
    moved = !before || !account || Standing::of(*account) != *before;
    return decision;
  });
  // Runs after the storage has returned, so the rankings are given only an account that it reports
  // as written.
  if (result.written && moved) m_ranking.update(*result.written);
  return result;
}

std::string errorBody(std::string_view message) {
  io::Json json = io::Json::object();
  json["status"] = "error";
  json["msg"] = message;
  return io::dumpJson(json);
}

// A disabled limiter is kept as null, so one null test in updateCoins covers both no limiter and
// one switched off. The pointers are not owned and must stay valid as long as the API is used.
AccountApi::AccountApi(Storage& storage, Ranking& ranking, std::int64_t keyLifetimeSeconds,
                       RateLimiter* registrations, Metrics* metrics)
    : m_storage(storage),
      m_ranking(ranking),
      m_keyLifetime(keyLifetimeSeconds),
      m_registrations(registrations && registrations->enabled() ? registrations : nullptr),
      m_metrics(metrics) {}

ApiReply AccountApi::getAccount(const QueryParameters& query) {
  const std::string* deviceId = find(query, "device_id");
  if (!deviceId || !isValidDeviceId(*deviceId))
    return refuse(400, "device_id must be 1 to 128 printable characters");
  std::optional<Account> account = m_storage.findAccount(*deviceId);
  if (!account) {
    // Still a success: the game registers a device whose record has no
    // device_id, and treats an HTTP error as "try the read again".
    return {200, R"({"status":"not_found","msg":"no player with this device_id","data":{}})"};
  }
  ApiReply reply{200, {}};
  reply.body.reserve(768);
  reply.body += R"({"status":"success","msg":"player found","data":)";
  appendUserDetail(reply.body, *account);
  reply.body += '}';
  return reply;
}

ApiReply AccountApi::getLeaderboard(const QueryParameters& query) {
  const std::string* deviceId = find(query, "device_id");
  if (!deviceId || !isValidDeviceId(*deviceId))
    return refuse(400, "device_id must be 1 to 128 printable characters");
  const std::string* leagueText = find(query, "current_league");
  std::optional<std::int64_t> league = leagueText ? parseDecimal(*leagueText) : std::nullopt;
  // A missing parameter and text that parseDecimal rejects both arrive here as an empty league, so
  // they get the same 400 as zero or a negative number.
  if (!league || *league < 1)
    return refuse(400, "current_league must be a positive decimal integer");

  std::optional<Account> account = m_storage.findAccount(*deviceId);
  // 0 stands for a device without an account, and appendList then looks for no row to replace.
  std::int64_t ownId = account ? account->id : 0;
  // The account as just read goes in first: never show the player an older
  // row than the database has.
  Leaderboards lists = m_ranking.leaderboards(account ? &*account : nullptr, *league);
  const LeaderboardList& overall = lists.overall;
  const LeaderboardList& current = lists.league;

  // The Leaderboard record, written directly: the lists are mostly copies of
  // the cached top blocks.
  ApiReply reply{200, {}};
  reply.body.reserve(160 + overall.top->json.size() + current.top->json.size() + 512);
  reply.body += R"({"status":"success","msg":"leaderboard","current_leage_rank":)";
  appendDecimal(reply.body, static_cast<int>(current.ownRank));
  reply.body += R"(,"all_league_rank":)";
  appendDecimal(reply.body, static_cast<int>(overall.ownRank));
  reply.body += R"(,"current_league_data":)";
  appendList(reply.body, current, ownId, *deviceId);
  reply.body += R"(,"all_league_data":)";
  appendList(reply.body, overall, ownId, *deviceId);
  reply.body += '}';
  return reply;
}

ApiReply AccountApi::updateCoins(std::string_view body, std::string_view idempotencyKey,
                                 std::string_view clientAddress) {
  User_detail record;
  if (auto refusal = parseBody(body, record)) return *refusal;
  auto parsed = parseAccountUpdate(record);
  if (auto* refusal = std::get_if<Refusal>(&parsed))
    return refuse(refusal->status, refusal->message);
  const AccountUpdate& update = std::get<AccountUpdate>(parsed);

  // The fingerprint covers the raw body, so it tells apart bodies that differ only in spacing. The
  // time is read once here, so repeated runs of the rule all stamp the same `now`.
  WriteRequest request{update.deviceId, std::string(idempotencyKey),
                       fingerprint("updatecoins", body), nowSeconds(), m_keyLifetime};
  // The rule may run more than once and must not touch the limiter; it
  // only looks, and a registration is charged once it has committed.
  bool registering = false;
  int registrationWait = 0;
  WriteResult result = writeRanked(request, [&](std::optional<Account>& account) -> WriteDecision {
    registering = !account;
    // Cleared on each run, so that a wait found by an earlier run cannot survive into one that
    // finds the account already registered.
    registrationWait = 0;
    if (!account) {
      // Looks without charging. A wait above 0, say 30 seconds, refuses the registration and is
      // carried out of the rule for the reply.
      if (m_registrations && (registrationWait = m_registrations->waitSeconds(clientAddress)) > 0) {
        return {{429, errorBody("too many new players from this address; retry later")}, false};
      }
      account = registerAccount(update, request.now);
      return {{200, successBody("player registered")}, true};
    }
    if (auto refusal = applyAccountUpdate(*account, update, request.now)) {
      return {{refusal->status, errorBody(refusal->message)}, false};
    }
    return {{200, successBody("player updated")}, true};
  });
  // Charges only a registration that this call committed: a refused one has nothing written, and a
  // replayed answer creates no new account to count.
  if (registering && result.written && !result.replayed && m_registrations)
    m_registrations->charge(clientAddress);
  // The rule's answer holds just a status and a body, so the wait is added here, where it becomes
  // the reply's Retry-After.
  if (registrationWait > 0 && result.answer.status == 429) {
    if (m_metrics) m_metrics->count(ServerEvent::registrationLimited);
    return {429, result.answer.body, registrationWait};
  }
  return {result.answer.status, result.answer.body};
}

ApiReply AccountApi::buyStickers(std::string_view body, std::string_view idempotencyKey) {
  BuyDatas record;
  if (auto refusal = parseBody(body, record)) return *refusal;
  auto parsed = parseCoinSpend(record);
  if (auto* refusal = std::get_if<Refusal>(&parsed))
    return refuse(refusal->status, refusal->message);
  const CoinSpend& spend = std::get<CoinSpend>(parsed);

  WriteRequest request{spend.deviceId, std::string(idempotencyKey),
                       fingerprint("buystickers", body), nowSeconds(), m_keyLifetime};
  WriteResult result = writeRanked(request, [&](std::optional<Account>& account) -> WriteDecision {
    // A spend never creates an account, unlike updateCoins, so an unknown device is answered with
    // 404.
    if (!account) return {{404, errorBody("no player with this device_id")}, false};
    if (auto refusal = applyCoinSpend(*account, spend, request.now)) {
      return {{refusal->status, errorBody(refusal->message)}, false};
    }
    return {{200, successBody("coins spent")}, true};
  });
  return {result.answer.status, result.answer.body};
}

ApiReply AccountApi::getPowers(std::string_view body) {
  GetPowerUps record;
  if (auto refusal = parseBody(body, record)) return *refusal;
  if (!isValidDeviceId(record.device_id))
    return refuse(400, "device_id must be 1 to 128 printable characters");
  std::optional<Account> account = m_storage.findAccount(record.device_id);
  if (!account) return refuse(404, "no player with this device_id");
  User_detail detail = toUserDetail(*account);
  // Filled by position: the order must match the fields of User_PowerUps, because all six values
  // are texts and the compiler would not catch a swap.
  User_PowerUps powers{detail.bombs,    detail.rockets, detail.hints,
                       detail.diamonds, detail.wins,    detail.losses};
  io::Json json = io::Json::object();
  json["status"] = kSuccess;
  json["msg"] = "power-ups";
  json["data"] = powers;
  return {200, io::dumpJson(json)};
}

ApiReply AccountApi::postPowers(std::string_view body, std::string_view idempotencyKey) {
  Set_User_PowerUps record;
  if (auto refusal = parseBody(body, record)) return *refusal;
  auto parsed = parseCounterUpdate(record);
  if (auto* refusal = std::get_if<Refusal>(&parsed))
    return refuse(refusal->status, refusal->message);
  const CounterUpdate& update = std::get<CounterUpdate>(parsed);

  WriteRequest request{update.deviceId, std::string(idempotencyKey),
                       fingerprint("postpowers", body), nowSeconds(), m_keyLifetime};
  WriteResult result = writeRanked(request, [&](std::optional<Account>& account) -> WriteDecision {
    if (!account) return {{404, errorBody("no player with this device_id")}, false};
    // Gives no refusal, unlike the other two updates, so bad counters have to be turned away by
    // parseCounterUpdate beforehand.
    applyCounterUpdate(*account, update, request.now);
    return {{200, successBody("power-ups updated")}, true};
  });
  return {result.answer.status, result.answer.body};
}

}  // namespace verbora::server
