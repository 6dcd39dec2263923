#include "server/PostgresStorage.h"

#include "server/PostgresConnection.h"
#include "server/Schema.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <map>
#include <set>
#include <utility>

namespace verbora::server {
namespace {

constexpr Dialect kDialect = Dialect::postgresql;
constexpr std::int64_t kScanPage = 10000;
// Writes in one group: enough to share a flush among every request a node
// has in flight, few enough that a pipeline's answers never fill the socket.
constexpr std::size_t kGroupLimit = 128;
// Times a write goes back to the queue (its row changed under it, another
// write of its group failed) before it fails.
constexpr int kWriteAttempts = 8;
// The array parameters of update_accounts_keep_keys (all but its last).
constexpr std::size_t kUpdateArrays = 29;
// Rows remembered as this server last stored or read them: at most this
// many (a few tens of MB); when full, an arbitrary one makes room.
constexpr std::size_t kRememberedRows = 65536;
// Groups that read a player's row under its lock after another server was
// found to have changed it: optimism would likely lose again meanwhile.
constexpr int kContendedGroups = 16;
// Any fixed number shared by every server of this schema.
constexpr long long kMigrationLockId = 0x7665726271;
constexpr const char* kKeyReusedBody =
    R"({"status":"error","msg":"Idempotency-Key was used for a different request"})";

Account readAccount(const PostgresResult& result, int row) {
  Account account;
  int c = 0;
  account.id = result.integer(row, c++);
  account.revision = result.integer(row, c++);
  account.deviceId = result.text(row, c++);
  account.publicId = result.text(row, c++);
  account.gameId = result.text(row, c++);
  account.custId = result.text(row, c++);
  account.gameTitle = result.text(row, c++);
  account.currentLeague = result.integer(row, c++);
  for (auto& points : account.leaguePoints) points = result.integer(row, c++);
  account.totalStars = result.integer(row, c++);
  account.leagueLevel = result.integer(row, c++);
  account.stickerIds = result.text(row, c++);
  account.avatarName = result.text(row, c++);
  account.currentAvatar = result.text(row, c++);
  account.avatarIds = result.text(row, c++);
  for (auto& counter : account.counters) counter = result.integer(row, c++);
  account.createdAt = result.integer(row, c++);
  account.updatedAt = result.integer(row, c++);
  return account;
}

// A PostgreSQL array literal of text elements, each quoted and escaped; it
// is sent as a parameter, never as part of a statement.
std::string arrayLiteral(const std::vector<std::string>& items) {
  std::string out = "{";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    out += '"';
    for (char c : items[i]) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  out += '}';
  return out;
}

// The fields kUpdateAccount changes, $2 to $22, in its order.
void appendChangingFields(std::vector<std::string>& out, const Account& a) {
  for (const std::string* text : {&a.gameId, &a.custId, &a.gameTitle})
    out.push_back(*text);
  out.push_back(std::to_string(a.currentLeague));
  for (auto points : a.leaguePoints) out.push_back(std::to_string(points));
  out.push_back(std::to_string(a.totalStars));
  out.push_back(std::to_string(a.leagueLevel));
  for (const std::string* text : {&a.stickerIds, &a.avatarName, &a.currentAvatar, &a.avatarIds})
    out.push_back(*text);
  for (auto counter : a.counters) out.push_back(std::to_string(counter));
}

// SQLSTATE classes: data exceptions (22) and integrity violations (23) are
// the fault of the statement's own values; transaction rollbacks (40:
// serialization failure, deadlock) are worth another try.
bool isStatementFault(const std::string& code) {
  return code.rfind("22", 0) == 0 || code.rfind("23", 0) == 0;
}
bool isTransient(const std::string& code) { return code.rfind("40", 0) == 0; }

}  // namespace

// A write waiting in the queue or being applied in a group. Filled in by
// whichever thread leads the group that takes it.
struct PostgresStorage::PendingWrite {
  const WriteRequest* request = nullptr;
  const WriteRule* rule = nullptr;
  std::condition_variable wake;  // with m_mutex: done, or asked to lead
  bool done = false;             // guarded by m_mutex
  bool nudged = false;           // guarded by m_mutex: asked to lead a group
  bool waiting = false;          // guarded by m_mutex: its thread sleeps on `wake`
  bool queued = true;            // guarded by m_mutex: in m_queue
  // Set by the group's leader.
  std::optional<WriteResult> result;
  std::exception_ptr error;
  bool retry = false;  // back to the queue for the next group
  bool alone = false;  // in a group of its own (it may be the one that fails)
  bool fresh = false;  // decide on the row read under its lock, not a remembered one
  int attempts = 0;
};

// One player's writes within a group, in arrival order.
struct PostgresStorage::Player {
  std::vector<PendingWrite*> writes;
  std::optional<Account> account;  // as locked and read, or remembered
  // The kept answers under the writes' keys: key -> (fingerprint, answer).
  std::map<std::string, std::pair<std::string, StoredAnswer>> kept;
  std::vector<PendingWrite*> applied;  // the writes the statement stores
  int statement = -1;                  // its own statement (a registration, a lone player)
  bool registers = false;              // the row is new: inserted by a statement of its own
};

// Returns the borrowed connection to the pool, or drops it when it broke so
// that the next borrower gets a fresh one.
class PostgresStorage::Lease {
 public:
  explicit Lease(PostgresStorage& storage) : m_storage(storage), m_connection(storage.acquire()) {}
  ~Lease() { m_storage.release(std::move(m_connection)); }
  PostgresConnection& operator*() { return *m_connection; }
  PostgresConnection* operator->() { return m_connection.get(); }

 private:
  PostgresStorage& m_storage;
  std::unique_ptr<PostgresConnection> m_connection;
};

static void migrate(PostgresConnection& connection);

PostgresStorage::PostgresStorage(const std::string& url, int connections, int groupsAtOnce)
    : m_url(url), m_groupLimit(groupsAtOnce > 0 ? groupsAtOnce : std::max(1, connections)) {
  {
    PostgresConnection first(m_url);
    migrate(first);
  }
  for (int i = 0; i < connections; ++i) m_idle.push_back(connect());
}

PostgresStorage::~PostgresStorage() = default;

std::unique_ptr<PostgresConnection> PostgresStorage::connect() {
  auto connection = std::make_unique<PostgresConnection>(m_url);
  // Every statement looks rows up by key, so one plan fits every call; left
  // to itself PostgreSQL plans the array statements afresh on each call,
  // which cost more than running them (0.3 ms against 0.15 ms).
  connection->execute("SET plan_cache_mode = force_generic_plan");
  connection->prepare("select_account", selectAccountSql(kDialect, false));
  connection->prepare("select_since", selectAccountsSinceSql(kDialect));
  connection->prepare("select_accounts_locked", selectAccountsLockedSql());
  connection->prepare("live_keys", selectLiveKeysSql());
  connection->prepare("insert_account_keep_keys", insertAccountKeepingKeysSql());
  connection->prepare("update_accounts_keep_keys", updateAccountsKeepingKeysSql());
  connection->prepare("update_account_keep_keys", updateAccountKeepingKeysSql());
  connection->prepare("purge_keys", dialectSql(kDialect, sql::kPurgeKeys));
  return connection;
}

std::unique_ptr<PostgresConnection> PostgresStorage::acquire() {
  std::unique_lock lock(m_mutex);
  m_released.wait(lock, [this] { return !m_idle.empty(); });
  auto connection = std::move(m_idle.back());
  m_idle.pop_back();
  lock.unlock();
  if (!connection) {
    try {
      return connect();
    } catch (...) {
      release(nullptr);
      throw;
    }
  }
  return connection;
}

void PostgresStorage::release(std::unique_ptr<PostgresConnection> connection) {
  // A broken connection leaves an empty slot, which reconnects on its next use.
  if (connection && !connection->isOpen()) connection.reset();
  {
    std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(connection));
    kick();
  }
  m_released.notify_one();
}

static void migrate(PostgresConnection& connection) {
  connection.execute("BEGIN");
  try {
    // Servers starting together take turns; the second finds the work done.
    connection.execute("SELECT pg_advisory_xact_lock(" + std::to_string(kMigrationLockId) + ")");
    connection.execute(std::string(sql::kCreateMigrations));
    std::set<int> applied;
    PostgresResult versions = connection.execute(std::string(sql::kSelectVersions));
    for (int row = 0; row < versions.rows(); ++row)
      applied.insert(static_cast<int>(versions.integer(row, 0)));
    for (const Migration& migration : migrations()) {
      if (applied.count(migration.version)) continue;
      for (const std::string& statement :
           splitStatements(dialectSql(kDialect, migration.statements))) {
        connection.execute(statement);
      }
      connection.prepare("insert_version", dialectSql(kDialect, sql::kInsertVersion));
      connection.run("insert_version", {std::to_string(migration.version),
                                        std::string(migration.name),
                                        std::to_string(std::time(nullptr))});
      connection.execute("DEALLOCATE insert_version");
    }
    connection.execute("COMMIT");
  } catch (...) {
    if (connection.isOpen()) {
      try {
        connection.execute("ROLLBACK");
      } catch (const StorageError&) {
        // The original failure is the one to report.
      }
    }
    throw;
  }
}

std::optional<Account> PostgresStorage::findAccount(const std::string& deviceId) {
  Lease lease(*this);
  PostgresResult rows = lease->run("select_account", {deviceId});
  if (rows.rows() == 0) return std::nullopt;
  return readAccount(rows, 0);
}

WriteResult PostgresStorage::write(const WriteRequest& request, const WriteRule& rule) {
  PendingWrite mine;
  mine.request = &request;
  mine.rule = &rule;
  std::unique_lock lock(m_mutex);
  m_queue.push_back(&mine);
  for (;;) {
    if (mine.done) break;
    mine.nudged = false;
    // Lead a group when one may start: a connection is free and fewer than
    // the limit are on their way. Otherwise a group that ends wakes one
    // queued write to lead the next.
    std::vector<PendingWrite*> group;
    if (m_groups < m_groupLimit && !m_idle.empty()) group = takeGroup();
    if (group.empty()) {
      mine.waiting = true;
      mine.wake.wait(lock, [&] { return mine.done || mine.nudged; });
      mine.waiting = false;
      continue;
    }
    ++m_groups;
    std::unique_ptr<PostgresConnection> connection = std::move(m_idle.back());
    m_idle.pop_back();
    lock.unlock();
    try {
      if (!connection) connection = connect();
      commitGroup(group, *connection);
    } catch (...) {
      // No connection could be made: the group did not start.
      for (PendingWrite* write : group) write->error = std::current_exception();
    }
    if (connection && !connection->isOpen()) connection.reset();
    lock.lock();
    m_idle.push_back(std::move(connection));
    --m_groups;
    finishGroup(group);
    m_released.notify_one();
  }
  lock.unlock();
  if (mine.error) std::rethrow_exception(mine.error);
  return std::move(*mine.result);
}

std::vector<PostgresStorage::PendingWrite*> PostgresStorage::takeGroup() {
  std::vector<PendingWrite*> group;
  // Players none of whose writes may join: in a group in flight, or with a
  // write left in the queue (a later one joining would overtake it).
  std::unordered_set<std::string> held;
  std::unordered_set<std::string> taken;
  std::set<std::pair<std::string, std::string>> keys;
  auto kept = m_queue.begin();
  for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
    PendingWrite* write = *it;
    const std::string& device = write->request->deviceId;
    const std::string& key = write->request->idempotencyKey;
    bool take = group.size() < kGroupLimit && !m_busy.count(device) && !held.count(device);
    // The same key twice in one group would be applied twice; the copy
    // waits and is answered from the key in the next group.
    if (take && !key.empty() && keys.count({device, key})) take = false;
    // A write under suspicion of failing its group goes in one of its own.
    if (take && !group.empty() && (write->alone || group.front()->alone)) take = false;
    if (!take) {
      held.insert(device);
      *kept++ = write;
      continue;
    }
    group.push_back(write);
    write->queued = false;
    taken.insert(device);
    if (!key.empty()) keys.insert({device, key});
  }
  m_queue.erase(kept, m_queue.end());
  for (const std::string& device : taken) m_busy.insert(device);
  return group;
}

void PostgresStorage::finishGroup(std::vector<PendingWrite*>& group) {
  // Writes that go round again keep their place ahead of their players'
  // later writes, which are all still queued behind them.
  for (auto it = group.rbegin(); it != group.rend(); ++it) {
    PendingWrite* write = *it;
    if (!write->retry) continue;
    write->retry = false;
    if (++write->attempts >= kWriteAttempts) {
      write->error = std::make_exception_ptr(StorageError("PostgreSQL: write kept conflicting"));
      continue;
    }
    write->result.reset();
    write->queued = true;
    m_queue.push_front(write);
  }
  for (PendingWrite* write : group) {
    m_busy.erase(write->request->deviceId);
    if (write->queued) continue;
    write->done = true;
    write->wake.notify_one();
  }
  kick();
}

void PostgresStorage::kick() {
  if (m_groups >= m_groupLimit || m_idle.empty()) return;
  // A queued write whose thread sleeps (a thread may be leading a group of
  // others' writes while its own waits in the queue); one is enough, as it
  // takes every write it may.
  for (PendingWrite* write : m_queue) {
    if (write->nudged) return;  // one is on its way
    if (!write->waiting || m_busy.count(write->request->deviceId)) continue;
    write->nudged = true;
    write->wake.notify_one();
    return;
  }
}

void PostgresStorage::commitGroup(std::vector<PendingWrite*>& group,
                                  PostgresConnection& connection) {
  // Players in device-id order (byte by byte, as the locking read sorts).
  std::map<std::string, Player> players;
  for (PendingWrite* write : group) players[write->request->deviceId].writes.push_back(write);
  auto failAll = [&](std::exception_ptr error) {
    for (PendingWrite* write : group) {
      write->result.reset();
      write->retry = false;
      write->error = error;
    }
  };
  auto retry = [](PendingWrite* write) {
    write->result.reset();
    write->error = nullptr;
    write->retry = true;
  };
  auto retryAll = [&] {
    for (PendingWrite* write : group) retry(write);
  };
  auto rollBack = [&] {
    try {
      connection.execute("ROLLBACK");
    } catch (const StorageError&) {
      // The connection broke; it is replaced when it goes back to the pool.
    }
  };
  // Rows this server may no longer know as stored: read them next time.
  auto forgetAll = [&] {
    std::lock_guard lock(m_mutex);
    for (const auto& [device, player] : players) m_rows.erase(device);
  };
  // One oldest live creation time for the whole group, so the look-up and
  // the keeping of keys agree on which keys are live.
  std::int64_t oldest = group.front()->request->now - group.front()->request->keyLifetime;
  for (const PendingWrite* write : group)
    oldest = std::min(oldest, write->request->now - write->request->keyLifetime);

  // One round trip when every row is remembered as this server last stored
  // it, no write asks for a fresh read, and no player was lately changed by
  // another server under this one's feet: the rules decide on the
  // remembered rows and one statement applies them, each only if its row
  // still has the revision decided on.
  bool remembered = true;
  {
    std::lock_guard lock(m_mutex);
    for (auto& [device, player] : players) {
      for (const PendingWrite* write : player.writes) remembered = remembered && !write->fresh;
      if (auto contended = m_contended.find(device); contended != m_contended.end()) {
        remembered = false;
        if (--contended->second <= 0) m_contended.erase(contended);
      }
      auto row = m_rows.find(device);
      if (row == m_rows.end()) {
        remembered = false;
      } else {
        player.account = row->second;
      }
    }
  }

  try {
    if (!remembered) {
      // First round trip: lock and read the rows (in device-id order, so
      // groups on several servers wait for each other but never deadlock),
      // and the answers kept under the writes' keys, read under the row
      // locks: no other server can be keeping one for these players meanwhile.
      std::vector<std::string> devices, keyDevices, keys;
      for (auto& [device, player] : players) {
        player.account.reset();
        devices.push_back(device);
        for (const PendingWrite* write : player.writes) {
          if (write->request->idempotencyKey.empty()) continue;
          keyDevices.push_back(device);
          keys.push_back(write->request->idempotencyKey);
        }
      }
      std::vector<PostgresResult> read = connection.pipeline(
          {{"BEGIN", {}, false},
           {"select_accounts_locked", {arrayLiteral(devices)}},
           {"live_keys", {arrayLiteral(keyDevices), arrayLiteral(keys), std::to_string(oldest)}}});
      if (auto failed =
              std::find_if(read.begin(), read.end(), [](const auto& r) { return !r.ok(); });
          failed != read.end()) {
        rollBack();
        if (isTransient(failed->errorCode())) return retryAll();
        return failAll(
            std::make_exception_ptr(StorageError("PostgreSQL: " + failed->errorMessage())));
      }
      for (int row = 0; row < read[1].rows(); ++row) {
        Account account = readAccount(read[1], row);
        players[account.deviceId].account = std::move(account);
      }
      for (int row = 0; row < read[2].rows(); ++row) {
        players[read[2].text(row, 0)].kept[read[2].text(row, 1)] = {
            read[2].text(row, 2),
            StoredAnswer{static_cast<int>(read[2].integer(row, 3)), read[2].text(row, 4)}};
      }
    }

    // Decide: each rule on its player's row as the writes before it left it,
    // as if they had been applied one after another. Registrations get a
    // statement each; every other stored row goes into one statement.
    std::vector<PostgresStatement> writes;
    std::vector<std::vector<std::string>> updates(kUpdateArrays);
    for (auto& [device, player] : players) {
      std::optional<Account> account = player.account;
      const std::int64_t decidedOn = account ? account->revision : 0;
      std::vector<std::string> keyNames, fingerprints, statuses, bodies, created;
      bool refused = false;
      for (PendingWrite* write : player.writes) {
        const WriteRequest& request = *write->request;
        WriteResult result;
        if (auto found = player.kept.find(request.idempotencyKey);
            !request.idempotencyKey.empty() && found != player.kept.end()) {
          // A resend: the kept answer, and nothing applied.
          result.replayed = true;
          result.answer = found->second.first == request.fingerprint
                              ? found->second.second
                              : StoredAnswer{422, kKeyReusedBody};
          write->result = std::move(result);
          continue;
        }
        std::optional<Account> next = account;
        WriteDecision decision;
        try {
          decision = (*write->rule)(next);
        } catch (...) {
          write->error = std::current_exception();
          continue;
        }
        result.answer = std::move(decision.answer);
        if (decision.store && next) {
          account = std::move(next);
          player.applied.push_back(write);
          if (!request.idempotencyKey.empty()) {
            keyNames.push_back(request.idempotencyKey);
            fingerprints.push_back(request.fingerprint);
            statuses.push_back(std::to_string(result.answer.status));
            bodies.push_back(result.answer.body);
            created.push_back(std::to_string(request.now));
          }
        } else {
          refused = true;
        }
        write->result = std::move(result);
      }
      if (refused && remembered) {
        // A refusal is only given on a row just read under its lock (the
        // remembered one may lack coins another server added since): this
        // player's writes go round again, on a fresh read.
        for (PendingWrite* write : player.writes) {
          if (write->error) continue;
          retry(write);
          write->fresh = true;
        }
        player.applied.clear();
        continue;
      }
      // A refusal decided on the locked row stands.
      if (player.applied.empty()) continue;
      const Account& a = *account;
      player.registers = a.id == 0;
      if (player.registers) {
        std::vector<std::string> parameters = {a.deviceId, a.publicId};
        appendChangingFields(parameters, a);
        parameters.push_back(std::to_string(a.createdAt));
        parameters.push_back(std::to_string(a.updatedAt));
        for (const auto* list : {&keyNames, &fingerprints, &statuses, &bodies})
          parameters.push_back(arrayLiteral(*list));
        parameters.push_back(std::to_string(player.applied.front()->request->now));
        parameters.push_back(std::to_string(oldest));
        player.statement = static_cast<int>(writes.size());
        writes.push_back({"insert_account_keep_keys", std::move(parameters)});
      } else if (players.size() == 1) {
        // One player: its own statement, with the key lists as its only arrays.
        std::vector<std::string> parameters = {std::to_string(a.id)};
        appendChangingFields(parameters, a);
        parameters.push_back(std::to_string(a.updatedAt));
        parameters.push_back(std::to_string(decidedOn));
        parameters.push_back(device);
        for (const auto* list : {&keyNames, &fingerprints, &statuses, &bodies})
          parameters.push_back(arrayLiteral(*list));
        parameters.push_back(std::to_string(player.applied.front()->request->now));
        parameters.push_back(std::to_string(oldest));
        player.statement = static_cast<int>(writes.size());
        writes.push_back({"update_account_keep_keys", std::move(parameters)});
      } else {
        std::vector<std::string> fields = {std::to_string(a.id)};
        appendChangingFields(fields, a);
        fields.push_back(std::to_string(a.updatedAt));
        fields.push_back(std::to_string(decidedOn));
        for (std::size_t f = 0; f < fields.size(); ++f) updates[f].push_back(std::move(fields[f]));
        for (std::size_t k = 0; k < keyNames.size(); ++k) {
          updates[23].push_back(device);
          updates[24].push_back(keyNames[k]);
          updates[25].push_back(fingerprints[k]);
          updates[26].push_back(statuses[k]);
          updates[27].push_back(bodies[k]);
          updates[28].push_back(created[k]);
        }
      }
      player.account = std::move(account);
    }
    int updateStatement = -1;
    if (!updates[0].empty()) {
      std::vector<std::string> parameters;
      for (const auto& list : updates) parameters.push_back(arrayLiteral(list));
      parameters.push_back(std::to_string(oldest));
      updateStatement = static_cast<int>(writes.size());
      writes.push_back({"update_accounts_keep_keys", std::move(parameters)});
    }
    if (writes.empty()) {
      // Nothing to store: refusals and resends only.
      if (!remembered) rollBack();
      return;
    }
    // The statements and the commit, the group's one disk flush. Without a
    // BEGIN (the remembered rows) the statement is a transaction of its own,
    // committed before its answer is sent.
    const bool refuseCommit = m_failCommit && m_failCommit();
    const bool explicitTransaction = !remembered || refuseCommit;
    if (remembered && refuseCommit) {
      writes.insert(writes.begin(), {"BEGIN", {}, false});
      if (updateStatement >= 0) ++updateStatement;
      for (auto& [device, player] : players) {
        if (player.statement >= 0) ++player.statement;
      }
    }
    if (explicitTransaction) writes.push_back({refuseCommit ? "ROLLBACK" : "COMMIT", {}, false});
    // One statement needs no pipeline (which costs a little more).
    std::vector<PostgresResult> written = writes.size() == 1
                                              ? std::vector<PostgresResult>{connection.send(writes[0])}
                                              : connection.pipeline(writes);

    const std::size_t statements = written.size() - (explicitTransaction ? 1 : 0);
    for (std::size_t i = 0; i < statements; ++i) {
      const PostgresResult& result = written[i];
      if (result.ok()) continue;
      // The transaction is aborted and nothing of it stays.
      if (explicitTransaction) rollBack();
      forgetAll();
      const std::string code = result.errorCode();
      if (!isStatementFault(code) && !isTransient(code)) {
        return failAll(
            std::make_exception_ptr(StorageError("PostgreSQL: " + result.errorMessage())));
      }
      retryAll();
      if (!isStatementFault(code)) return;
      // A statement at fault: a write alone in its group fails; else the
      // writes of the statement go round in groups of their own, so the
      // faulty one fails alone and the others apply.
      std::vector<PendingWrite*> suspects;
      for (auto& [device, player] : players) {
        const bool inIt = player.statement >= 0 ? player.statement == static_cast<int>(i)
                                                : static_cast<int>(i) == updateStatement;
        if (inIt) suspects.insert(suspects.end(), player.applied.begin(), player.applied.end());
      }
      if (suspects.size() == 1 && group.size() == 1) {
        suspects.front()->retry = false;
        suspects.front()->error =
            std::make_exception_ptr(StorageError("PostgreSQL: " + result.errorMessage()));
        return;
      }
      for (PendingWrite* write : suspects) write->alone = true;
      return;
    }
    if (explicitTransaction &&
        (!written.back().ok() || written.back().commandTag() != "COMMIT")) {
      forgetAll();
      return failAll(std::make_exception_ptr(StorageError(
          "PostgreSQL: the group's commit failed: " + written.back().errorMessage())));
    }
    m_commits.fetch_add(1, std::memory_order_relaxed);

    std::map<std::int64_t, std::int64_t> revisions;  // id -> revision
    if (updateStatement >= 0) {
      const PostgresResult& result = written[static_cast<std::size_t>(updateStatement)];
      for (int row = 0; row < result.rows(); ++row)
        revisions[result.integer(row, 0)] = result.integer(row, 1);
    }
    std::lock_guard lock(m_mutex);
    for (auto& [device, player] : players) {
      if (player.applied.empty()) {
        if (!remembered && player.account) remember(*player.account);
        continue;
      }
      bool stored = false;
      if (player.registers) {
        const PostgresResult& result = written[static_cast<std::size_t>(player.statement)];
        if (result.rows() > 0) {
          player.account->id = result.integer(0, 0);
          player.account->revision = result.integer(0, 1);
          stored = true;
        }
      } else if (player.statement >= 0) {
        const PostgresResult& result = written[static_cast<std::size_t>(player.statement)];
        if (result.rows() > 0) {
          player.account->revision = result.integer(0, 0);
          stored = true;
        }
      } else if (auto found = revisions.find(player.account->id); found != revisions.end()) {
        player.account->revision = found->second;
        stored = true;
      }
      if (!stored) {
        // Registered, or changed, by another server meanwhile (or a key of
        // these writes kept there): nothing of this player was stored; its
        // writes decide again on the row as it is now, read under its lock
        // for the next few groups.
        m_rows.erase(device);
        m_contended[device] = kContendedGroups;
        for (PendingWrite* write : player.writes) {
          if (write->error || (write->result && write->result->replayed)) continue;
          retry(write);
          write->fresh = true;
        }
        continue;
      }
      remember(*player.account);
      for (PendingWrite* write : player.applied) write->result->written = player.account;
    }
  } catch (...) {
    // The connection failed: the commit may or may not have happened, so no
    // write of the group is reported done (a resend with its key is safe).
    rollBack();
    forgetAll();
    failAll(std::current_exception());
  }
}

void PostgresStorage::remember(const Account& account) {
  if (m_rows.size() >= kRememberedRows && !m_rows.count(account.deviceId))
    m_rows.erase(m_rows.begin());
  m_rows[account.deviceId] = account;
}

std::int64_t PostgresStorage::forEachAccountSince(
    std::int64_t revision, const std::function<void(const Account&)>& visit) {
  Lease lease(*this);
  std::int64_t highest = revision;
  // Page by revision so a million-row scan is never held in memory at once.
  for (;;) {
    PostgresResult rows =
        lease->run("select_since", {std::to_string(highest), std::to_string(kScanPage)});
    for (int row = 0; row < rows.rows(); ++row) {
      Account account = readAccount(rows, row);
      highest = std::max(highest, account.revision);
      visit(account);
    }
    if (rows.rows() < kScanPage) break;
  }
  return highest;
}

std::int64_t PostgresStorage::purgeIdempotencyKeys(std::int64_t createdBefore) {
  Lease lease(*this);
  return lease->run("purge_keys", {std::to_string(createdBefore)}).affectedRows();
}

}  // namespace verbora::server
