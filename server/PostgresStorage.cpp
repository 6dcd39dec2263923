#include "server/PostgresStorage.h"

#include "server/Schema.h"

#include <pqxx/pqxx>

#include <ctime>
#include <exception>
#include <functional>
#include <set>

namespace verbora::server {
namespace {

constexpr Dialect kDialect = Dialect::postgresql;
constexpr int kWriteAttempts = 4;
constexpr int kOptimisticAttempts = 3;
constexpr std::int64_t kScanPage = 10000;
// Any fixed number shared by every server of this schema.
constexpr long long kMigrationLockId = 0x7665726271;

Account readAccount(const pqxx::row& row) {
  Account account;
  int c = 0;
  account.id = row[c++].as<std::int64_t>();
  account.revision = row[c++].as<std::int64_t>();
  account.deviceId = row[c++].as<std::string>();
  account.publicId = row[c++].as<std::string>();
  account.gameId = row[c++].as<std::string>();
  account.custId = row[c++].as<std::string>();
  account.gameTitle = row[c++].as<std::string>();
  account.currentLeague = row[c++].as<std::int64_t>();
  for (auto& points : account.leaguePoints) points = row[c++].as<std::int64_t>();
  account.totalStars = row[c++].as<std::int64_t>();
  account.leagueLevel = row[c++].as<std::int64_t>();
  account.stickerIds = row[c++].as<std::string>();
  account.avatarName = row[c++].as<std::string>();
  account.currentAvatar = row[c++].as<std::string>();
  account.avatarIds = row[c++].as<std::string>();
  for (auto& counter : account.counters) counter = row[c++].as<std::int64_t>();
  account.createdAt = row[c++].as<std::int64_t>();
  account.updatedAt = row[c++].as<std::int64_t>();
  return account;
}

}  // namespace

namespace {
constexpr std::size_t kDeviceTurns = 4096;
// Rows remembered per turn: 32,768 accounts at most, a few MB.
constexpr std::size_t kRememberedPerTurn = 8;
}  // namespace

struct PostgresStorage::DeviceTurn {
  std::mutex mutex;
  std::condition_variable changed;     // a batch was answered, the turn is free
  bool busy = false;                   // guarded by `mutex`: a writer has the turn
  std::vector<PendingWrite*> pending;  // guarded by `mutex`, in arrival order
  // Used only by the writer that has the turn. Rows as stored when this
  // server last saw them; a row here may be older than the database's
  // (another server wrote since).
  std::unordered_map<std::string, Account> rows;

  void remember(const Account& account) {
    auto found = rows.find(account.deviceId);
    if (found != rows.end()) {
      found->second = account;
      return;
    }
    if (rows.size() >= kRememberedPerTurn) rows.erase(rows.begin());
    rows.emplace(account.deviceId, account);
  }
  void forget(const std::string& deviceId) { rows.erase(deviceId); }
};

struct PostgresStorage::Connection {
  explicit Connection(const std::string& url) : database(url) {}
  pqxx::connection database;
};

static void migrate(pqxx::connection& connection);

// Returns the borrowed connection to the pool, or drops it when it broke so
// that the next borrower gets a fresh one.
class PostgresStorage::Lease {
 public:
  explicit Lease(PostgresStorage& storage) : m_storage(storage), m_connection(storage.acquire()) {}
  ~Lease() {
    if (m_connection && !m_connection->database.is_open()) {
      try {
        m_connection = m_storage.connect();
      } catch (const std::exception&) {
        m_connection.reset();
      }
    }
    m_storage.release(std::move(m_connection));
  }
  pqxx::connection& operator*() { return m_connection->database; }

 private:
  PostgresStorage& m_storage;
  std::unique_ptr<Connection> m_connection;
};

PostgresStorage::PostgresStorage(const std::string& url, int connections, int statementTimeoutMs)
    : m_url(url),
      m_statementTimeoutMs(statementTimeoutMs),
      m_deviceTurns(new DeviceTurn[kDeviceTurns]) {
  try {
    {
      pqxx::connection first(m_url);
      migrate(first);
    }
    for (int i = 0; i < connections; ++i) m_idle.push_back(connect());
  } catch (const pqxx::failure& error) {
    throw StorageError(std::string("PostgreSQL: ") + error.what());
  }
}

PostgresStorage::~PostgresStorage() = default;

std::unique_ptr<PostgresStorage::Connection> PostgresStorage::connect() {
  auto holder = std::make_unique<Connection>(m_url);
  pqxx::connection* connection = &holder->database;
  if (m_statementTimeoutMs > 0) {
    // For the session: every statement on this connection, the waits for
    // row locks included.
    pqxx::nontransaction session(*connection);
    session.exec("SET statement_timeout = " + std::to_string(m_statementTimeoutMs));
  }
  connection->prepare("select_account", selectAccountSql(kDialect, false));
  connection->prepare("select_account_locked", selectAccountSql(kDialect, true));
  connection->prepare("select_since", selectAccountsSinceSql(kDialect));
  connection->prepare("insert_account", dialectSql(kDialect, sql::kInsertAccount));
  connection->prepare("update_account", updateAccountSql(kDialect));
  connection->prepare("update_account_keep_key", updateAccountKeepingKeySql());
  connection->prepare("update_account_keep_keys", updateAccountKeepingKeysSql());
  connection->prepare("select_key", dialectSql(kDialect, sql::kSelectKey));
  connection->prepare("keep_key", dialectSql(kDialect, sql::kKeepKey));
  connection->prepare("purge_keys", dialectSql(kDialect, sql::kPurgeKeys));
  return holder;
}

std::unique_ptr<PostgresStorage::Connection> PostgresStorage::acquire() {
  std::unique_lock lock(m_mutex);
  m_released.wait(lock, [this] { return !m_idle.empty(); });
  auto connection = std::move(m_idle.back());
  m_idle.pop_back();
  if (!connection) {
    lock.unlock();
    try {
      return connect();
    } catch (const std::exception& error) {
      release(nullptr);
      throw StorageError(std::string("PostgreSQL: ") + error.what());
    }
  }
  return connection;
}

void PostgresStorage::release(std::unique_ptr<Connection> connection) {
  {
    std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(connection));  // an empty slot reconnects on its next use
  }
  m_released.notify_one();
}

static void migrate(pqxx::connection& connection) {
  pqxx::work transaction(connection);
  // Servers starting together take turns; the second finds the work done.
  transaction.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kMigrationLockId) + ")");
  transaction.exec(std::string(sql::kCreateMigrations));
  std::set<int> applied;
  for (const auto& row : transaction.exec(std::string(sql::kSelectVersions)))
    applied.insert(row[0].as<int>());
  for (const Migration& migration : migrations()) {
    if (applied.count(migration.version)) continue;
    for (const std::string& statement :
         splitStatements(dialectSql(kDialect, migration.statements))) {
      transaction.exec(statement);
    }
    transaction.exec_params(dialectSql(kDialect, sql::kInsertVersion), migration.version,
                            std::string(migration.name),
                            static_cast<std::int64_t>(std::time(nullptr)));
  }
  transaction.commit();
}

std::optional<Account> PostgresStorage::findAccount(const std::string& deviceId) {
  try {
    Lease lease(*this);
    // One statement reads one consistent snapshot on its own: no BEGIN and
    // COMMIT round trips around it.
    pqxx::nontransaction work(*lease);
    pqxx::result rows = work.exec_prepared("select_account", deviceId);
    if (rows.empty()) return std::nullopt;
    return readAccount(rows[0]);
  } catch (const pqxx::failure& error) {
    throw StorageError(std::string("PostgreSQL: ") + error.what());
  }
}

namespace {

constexpr const char* kKeyReusedBody =
    R"({"status":"error","msg":"Idempotency-Key was used for a different request"})";

// The answer kept under the request's live key, if any.
std::optional<StoredAnswer> keptAnswer(pqxx::transaction_base& transaction,
                                       const WriteRequest& request) {
  pqxx::result kept = transaction.exec_prepared(
      "select_key", request.deviceId, request.idempotencyKey, request.now - request.keyLifetime);
  if (kept.empty()) return std::nullopt;
  if (kept[0][0].as<std::string>() != request.fingerprint) return StoredAnswer{422, kKeyReusedBody};
  return StoredAnswer{kept[0][1].as<int>(), kept[0][2].as<std::string>()};
}

}  // namespace

PostgresStorage::DeviceTurn& PostgresStorage::deviceTurn(const std::string& deviceId) {
  return m_deviceTurns[std::hash<std::string>{}(deviceId) % kDeviceTurns];
}

// A write waiting for its device's turn: filled in by whichever writer's
// batch takes it.
struct PostgresStorage::PendingWrite {
  const WriteRequest* request = nullptr;
  const WriteRule* rule = nullptr;
  bool done = false;
  std::optional<WriteResult> result;
  std::exception_ptr error;
};

WriteResult PostgresStorage::write(const WriteRequest& request, const WriteRule& rule) {
  // The turn is waited for before a connection is borrowed, so a waiting
  // write holds none. Whoever gets the turn applies every write queued for
  // its device meanwhile in one statement (one commit, one row lock, one
  // disk flush for all of them) and answers them; the next turn goes to a
  // write still waiting.
  DeviceTurn& turn = deviceTurn(request.deviceId);
  PendingWrite mine;
  mine.request = &request;
  mine.rule = &rule;
  std::unique_lock lock(turn.mutex);
  turn.pending.push_back(&mine);
  while (!mine.done) {
    turn.changed.wait(lock, [&] { return mine.done || !turn.busy; });
    if (mine.done) break;
    turn.busy = true;
    std::vector<PendingWrite*> batch = takeBatch(turn, request.deviceId);
    lock.unlock();
    writeBatch(batch, turn);
    lock.lock();
    for (PendingWrite* write : batch) write->done = true;
    turn.busy = false;
    turn.changed.notify_all();
  }
  lock.unlock();
  if (mine.error) std::rethrow_exception(mine.error);
  return std::move(*mine.result);
}

std::vector<PostgresStorage::PendingWrite*> PostgresStorage::takeBatch(
    DeviceTurn& turn, const std::string& deviceId) {
  // In arrival order, this device's writes only (a turn may be shared), and
  // no key twice: a resend waits for the next batch, where it finds its key
  // kept and is answered from it.
  std::vector<PendingWrite*> batch;
  std::vector<const std::string*> keys;
  auto kept = turn.pending.begin();
  for (auto it = turn.pending.begin(); it != turn.pending.end(); ++it) {
    PendingWrite* write = *it;
    const std::string& key = write->request->idempotencyKey;
    bool take = batch.size() < kBatchLimit && write->request->deviceId == deviceId;
    if (take && !key.empty()) {
      for (const std::string* other : keys) take = take && *other != key;
    }
    if (take) {
      batch.push_back(write);
      if (!key.empty()) keys.push_back(&key);
    } else {
      *kept++ = write;
    }
  }
  turn.pending.erase(kept, turn.pending.end());
  return batch;
}

void PostgresStorage::writeBatch(std::vector<PendingWrite*>& batch, DeviceTurn& turn) {
  if (batch.size() > 1) {
    try {
      try {
        writeTogether(batch, turn);
      } catch (const pqxx::failure& error) {
        throw StorageError(std::string("PostgreSQL: ") + error.what());
      }
    } catch (...) {
      turn.forget(batch.front()->request->deviceId);
      for (PendingWrite* write : batch) write->error = std::current_exception();
      return;
    }
  }
  // The rest one by one, in order: a single write, a registration, a refusal
  // (decided on a fresh read), or a batch that met a live key.
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (batch[i]->result || batch[i]->error) continue;
    try {
      batch[i]->result = writeOne(*batch[i]->request, *batch[i]->rule, turn);
    } catch (...) {
      batch[i]->error = std::current_exception();
    }
  }
}

namespace {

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

}  // namespace

void PostgresStorage::writeTogether(std::vector<PendingWrite*>& batch, DeviceTurn& turn) {
  const WriteRequest& head = *batch.front()->request;
  for (int attempt = 1; attempt <= kOptimisticAttempts; ++attempt) {
    Lease lease(*this);
    pqxx::nontransaction work(*lease);
    std::optional<Account> account;
    if (auto remembered = turn.rows.find(head.deviceId); remembered != turn.rows.end()) {
      account = remembered->second;
    } else {
      pqxx::result rows = work.exec_prepared("select_account", head.deviceId);
      if (rows.empty()) return;  // a registration: one by one, on the locked path
      account = readAccount(rows[0]);
      turn.remember(*account);
    }
    const std::int64_t decidedOn = account->revision;
    // Each rule decides on the account as the writes before it left it, as
    // if they had been applied one after another. A refusal is left out
    // and decided again after the batch, on a fresh read, as if it had
    // arrived after the others.
    std::vector<std::optional<StoredAnswer>> answers(batch.size());
    std::vector<std::string> keys, fingerprints, statuses, bodies;
    std::size_t taken = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
      std::optional<Account> next = account;
      WriteDecision decision;
      try {
        decision = (*batch[i]->rule)(next);
      } catch (...) {
        // This write fails alone; the others decide as if it never came.
        batch[i]->error = std::current_exception();
        continue;
      }
      if (decision.store && next && next->totalStars < 0) {
        // Only the final row reaches the database, whose check would pass
        // over a negative balance in between: the check, per write, here.
        batch[i]->error = std::make_exception_ptr(
            StorageError("PostgreSQL: the write would leave a negative balance"));
        continue;
      }
      if (!decision.store || !next) continue;
      ++taken;
      account = std::move(next);
      const WriteRequest& request = *batch[i]->request;
      if (!request.idempotencyKey.empty()) {
        keys.push_back(request.idempotencyKey);
        fingerprints.push_back(request.fingerprint);
        statuses.push_back(std::to_string(decision.answer.status));
        bodies.push_back(decision.answer.body);
      }
      answers[i] = std::move(decision.answer);
    }
    if (taken == 0) return;
    const Account& a = *account;
    pqxx::result updated;
    try {
      updated = work.exec_prepared(
          "update_account_keep_keys", a.id, a.gameId, a.custId, a.gameTitle, a.currentLeague,
          a.leaguePoints[0], a.leaguePoints[1], a.leaguePoints[2], a.leaguePoints[3], a.totalStars,
          a.leagueLevel, a.stickerIds, a.avatarName, a.currentAvatar, a.avatarIds, a.counters[0],
          a.counters[1], a.counters[2], a.counters[3], a.counters[4], a.counters[5], a.updatedAt,
          decidedOn, head.deviceId, arrayLiteral(keys), arrayLiteral(fingerprints),
          arrayLiteral(statuses), arrayLiteral(bodies), head.now, head.now - head.keyLifetime);
    } catch (const pqxx::sql_error& error) {
      // Data exceptions (22) and integrity violations (23) come from one
      // write's row, and the statement stored nothing: the writes go one by
      // one, so that only the faulty write fails.
      const std::string state = error.sqlstate();
      if (state.rfind("22", 0) != 0 && state.rfind("23", 0) != 0) throw;
      turn.forget(head.deviceId);
      return;
    }
    if (updated.empty()) {
      turn.forget(head.deviceId);
      // A live key among them: one by one, each answering from its key or
      // applying. Else the row moved on (another server): decide again.
      for (const PendingWrite* write : batch) {
        if (!write->request->idempotencyKey.empty() && keptAnswer(work, *write->request)) return;
      }
      continue;
    }
    account->revision = updated[0][0].as<std::int64_t>();
    turn.remember(*account);
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (!answers[i]) continue;
      WriteResult result;
      result.answer = std::move(*answers[i]);
      result.written = account;
      batch[i]->result = std::move(result);
    }
    return;
  }
  // Kept changing under us: one by one, each ending on the locked path.
}

WriteResult PostgresStorage::writeOne(const WriteRequest& request, const WriteRule& rule,
                                      DeviceTurn& turn) {
  try {
    for (int attempt = 1; attempt <= kOptimisticAttempts; ++attempt) {
      bool isRegistration = false;
      if (auto result = writeOptimistically(request, rule, turn, isRegistration)) {
        return std::move(*result);
      }
      if (isRegistration) break;
    }
    // A registration, or an account that keeps changing under us (many
    // writes to one player from several servers): queue on its row lock.
    WriteResult result = writeLocked(request, rule);
    if (result.written) turn.remember(*result.written);
    return result;
  } catch (...) {
    // A failed call may or may not have committed: read the row next time.
    turn.forget(request.deviceId);
    throw;
  }
}

std::optional<WriteResult> PostgresStorage::writeOptimistically(const WriteRequest& request,
                                                                const WriteRule& rule,
                                                                DeviceTurn& turn,
                                                                bool& isRegistration) {
  const bool hasKey = !request.idempotencyKey.empty();
  try {
    Lease lease(*this);
    // Each statement commits on its own: the read (unless the row is
    // remembered), then one statement that applies the change only if the
    // row still has the revision decided on.
    pqxx::nontransaction work(*lease);
    std::optional<Account> account;
    const auto remembered = turn.rows.find(request.deviceId);
    const bool fromMemory = remembered != turn.rows.end();
    if (fromMemory) {
      account = remembered->second;
    } else {
      pqxx::result rows = work.exec_prepared("select_account", request.deviceId);
      if (rows.empty()) {
        isRegistration = true;
        return std::nullopt;
      }
      account = readAccount(rows[0]);
      turn.remember(*account);
    }
    const std::int64_t decidedOn = account->revision;
    // The rule has no effects, so it may run before the key is looked at.
    WriteDecision decision = rule(account);
    WriteResult result;
    if ((!decision.store || !account) && fromMemory) {
      // The remembered row may be older than the stored one (a spend refused
      // for coins another server has added since): decide on a fresh read.
      turn.forget(request.deviceId);
      return std::nullopt;
    }
    if (!decision.store || !account) {
      // A refusal may be a resend of a request that was applied (a spend
      // that has since emptied the balance): the kept answer wins.
      if (hasKey) {
        if (auto kept = keptAnswer(work, request)) {
          result.replayed = true;
          result.answer = std::move(*kept);
          return result;
        }
      }
      result.answer = std::move(decision.answer);
      return result;
    }
    const Account& a = *account;
    pqxx::result updated =
        hasKey
            ? work.exec_prepared(
                  "update_account_keep_key", a.id, a.gameId, a.custId, a.gameTitle, a.currentLeague,
                  a.leaguePoints[0], a.leaguePoints[1], a.leaguePoints[2], a.leaguePoints[3],
                  a.totalStars, a.leagueLevel, a.stickerIds, a.avatarName, a.currentAvatar,
                  a.avatarIds, a.counters[0], a.counters[1], a.counters[2], a.counters[3],
                  a.counters[4], a.counters[5], a.updatedAt, decidedOn, request.deviceId,
                  request.idempotencyKey, request.fingerprint, decision.answer.status,
                  decision.answer.body, request.now, request.now - request.keyLifetime)
            : work.exec_prepared("update_account", a.id, a.gameId, a.custId, a.gameTitle,
                                 a.currentLeague, a.leaguePoints[0], a.leaguePoints[1],
                                 a.leaguePoints[2], a.leaguePoints[3], a.totalStars, a.leagueLevel,
                                 a.stickerIds, a.avatarName, a.currentAvatar, a.avatarIds,
                                 a.counters[0], a.counters[1], a.counters[2], a.counters[3],
                                 a.counters[4], a.counters[5], a.updatedAt, decidedOn);
    if (updated.empty()) {
      // Either the key is live (answer from it) or the row moved on (decide
      // again, on a fresh read).
      turn.forget(request.deviceId);
      if (hasKey) {
        if (auto kept = keptAnswer(work, request)) {
          result.replayed = true;
          result.answer = std::move(*kept);
          return result;
        }
      }
      return std::nullopt;
    }
    account->revision = updated[0][0].as<std::int64_t>();
    turn.remember(*account);
    result.answer = std::move(decision.answer);
    result.written = std::move(account);
    return result;
  } catch (const pqxx::failure& error) {
    throw StorageError(std::string("PostgreSQL: ") + error.what());
  }
}

WriteResult PostgresStorage::writeLocked(const WriteRequest& request, const WriteRule& rule) {
  const bool hasKey = !request.idempotencyKey.empty();
  for (int attempt = 1;; ++attempt) {
    try {
      Lease lease(*this);
      pqxx::work transaction(*lease);
      WriteResult result;
      std::optional<Account> account;
      pqxx::result rows = transaction.exec_prepared("select_account_locked", request.deviceId);
      if (!rows.empty()) account = readAccount(rows[0]);
      WriteDecision decision = rule(account);
      auto replay = [&](StoredAnswer answer) {
        result.replayed = true;
        result.answer = std::move(answer);
        return result;
      };
      if (!decision.store || !account) {
        // A refusal may be a resend of a request that was applied (a spend
        // that has since emptied the balance): the kept answer wins.
        if (hasKey) {
          if (auto kept = keptAnswer(transaction, request)) return replay(std::move(*kept));
        }
        result.answer = std::move(decision.answer);
        return result;
      }
      const Account& a = *account;
      if (hasKey) {
        pqxx::result keptNow = transaction.exec_prepared(
            "keep_key", request.deviceId, request.idempotencyKey, request.fingerprint,
            decision.answer.status, decision.answer.body, request.now,
            request.now - request.keyLifetime);
        if (keptNow.empty()) {
          return replay(
              keptAnswer(transaction, request).value_or(StoredAnswer{409, kKeyReusedBody}));
        }
      }
      if (a.id == 0) {
        pqxx::result inserted = transaction.exec_prepared(
            "insert_account", a.deviceId, a.publicId, a.gameId, a.custId, a.gameTitle,
            a.currentLeague, a.leaguePoints[0], a.leaguePoints[1], a.leaguePoints[2],
            a.leaguePoints[3], a.totalStars, a.leagueLevel, a.stickerIds, a.avatarName,
            a.currentAvatar, a.avatarIds, a.counters[0], a.counters[1], a.counters[2],
            a.counters[3], a.counters[4], a.counters[5], a.createdAt, a.updatedAt);
        account->id = inserted[0][0].as<std::int64_t>();
        account->revision = inserted[0][1].as<std::int64_t>();
      } else {
        pqxx::result updated = transaction.exec_prepared(
            "update_account", a.id, a.gameId, a.custId, a.gameTitle, a.currentLeague,
            a.leaguePoints[0], a.leaguePoints[1], a.leaguePoints[2], a.leaguePoints[3],
            a.totalStars, a.leagueLevel, a.stickerIds, a.avatarName, a.currentAvatar, a.avatarIds,
            a.counters[0], a.counters[1], a.counters[2], a.counters[3], a.counters[4],
            a.counters[5], a.updatedAt, a.revision);
        // The row is locked, so its revision is the one read above.
        if (updated.empty()) throw StorageError("PostgreSQL: a locked account changed");
        account->revision = updated[0][0].as<std::int64_t>();
      }
      transaction.commit();
      result.answer = std::move(decision.answer);
      result.written = std::move(account);
      return result;
    } catch (const pqxx::unique_violation&) {
      // Another transaction registered this device first; the retry sees
      // its row and answers from it.
      if (attempt >= kWriteAttempts) throw StorageError("PostgreSQL: write kept conflicting");
    } catch (const pqxx::failure& error) {
      throw StorageError(std::string("PostgreSQL: ") + error.what());
    }
  }
}

std::int64_t PostgresStorage::forEachAccountSince(
    std::int64_t revision, const std::function<void(const Account&)>& visit) {
  try {
    Lease lease(*this);
    std::int64_t highest = revision;
    // Page by revision so a million-row scan is never held in memory at once.
    for (;;) {
      pqxx::read_transaction transaction(*lease);
      pqxx::result rows = transaction.exec_prepared("select_since", highest, kScanPage);
      for (const auto& row : rows) {
        Account account = readAccount(row);
        highest = std::max(highest, account.revision);
        visit(account);
      }
      if (rows.size() < static_cast<pqxx::result::size_type>(kScanPage)) break;
    }
    return highest;
  } catch (const pqxx::failure& error) {
    throw StorageError(std::string("PostgreSQL: ") + error.what());
  }
}

std::int64_t PostgresStorage::purgeIdempotencyKeys(std::int64_t createdBefore) {
  try {
    Lease lease(*this);
    pqxx::work transaction(*lease);
    // Background work that holds no player's row: an hour of keys may take
    // longer than a request's statement is allowed.
    transaction.exec("SET LOCAL statement_timeout = 0");
    pqxx::result result = transaction.exec_prepared("purge_keys", createdBefore);
    transaction.commit();
    return result.affected_rows();
  } catch (const pqxx::failure& error) {
    throw StorageError(std::string("PostgreSQL: ") + error.what());
  }
}

}  // namespace verbora::server
