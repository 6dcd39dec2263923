#include "server/PostgresStorage.h"

#include "server/Schema.h"

#include <pqxx/pqxx>

#include <ctime>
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

PostgresStorage::PostgresStorage(const std::string& url, int connections) : m_url(url) {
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
  connection->prepare("select_account", selectAccountSql(kDialect, false));
  connection->prepare("select_account_locked", selectAccountSql(kDialect, true));
  connection->prepare("select_since", selectAccountsSinceSql(kDialect));
  connection->prepare("insert_account", dialectSql(kDialect, sql::kInsertAccount));
  connection->prepare("update_account", updateAccountSql(kDialect));
  connection->prepare("update_account_keep_key", updateAccountKeepingKeySql());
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
    pqxx::read_transaction transaction(*lease);
    pqxx::result rows = transaction.exec_prepared("select_account", deviceId);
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

WriteResult PostgresStorage::write(const WriteRequest& request, const WriteRule& rule) {
  for (int attempt = 1; attempt <= kOptimisticAttempts; ++attempt) {
    bool isRegistration = false;
    if (auto result = writeOptimistically(request, rule, isRegistration)) return std::move(*result);
    if (isRegistration) break;
  }
  // A registration, or an account that keeps changing under us (many writes
  // to one player at once): queue on its row lock instead.
  return writeLocked(request, rule);
}

std::optional<WriteResult> PostgresStorage::writeOptimistically(const WriteRequest& request,
                                                                const WriteRule& rule,
                                                                bool& isRegistration) {
  const bool hasKey = !request.idempotencyKey.empty();
  try {
    Lease lease(*this);
    // Each statement commits on its own: the read, then one statement that
    // applies the change only if the row still has the revision read.
    pqxx::nontransaction work(*lease);
    pqxx::result rows = work.exec_prepared("select_account", request.deviceId);
    if (rows.empty()) {
      isRegistration = true;
      return std::nullopt;
    }
    std::optional<Account> account = readAccount(rows[0]);
    const std::int64_t decidedOn = account->revision;
    // The rule has no effects, so it may run before the key is looked at.
    WriteDecision decision = rule(account);
    WriteResult result;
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
      // Either the key is live (answer from it) or the row moved on (decide again).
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
    pqxx::result result = transaction.exec_prepared("purge_keys", createdBefore);
    transaction.commit();
    return result.affected_rows();
  } catch (const pqxx::failure& error) {
    throw StorageError(std::string("PostgreSQL: ") + error.what());
  }
}

}  // namespace verbora::server
