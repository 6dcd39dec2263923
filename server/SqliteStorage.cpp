#include "server/SqliteStorage.h"

#include "server/Schema.h"
#include "server/SqliteConnection.h"

#include <ctime>
#include <map>
#include <set>

namespace verbora::server {
namespace {

constexpr Dialect kDialect = Dialect::sqlite;
constexpr std::int64_t kScanPage = 10000;
// Bounds a group commit, so no write waits behind an endless stream.
constexpr std::size_t kMaxGroup = 256;
constexpr const char* kKeyReusedBody =
    R"({"status":"error","msg":"Idempotency-Key was used for a different request"})";

// The statements in SQLite's spelling, made once (they key the per-connection cache).
const std::string& statementText(std::string_view shared) {
  static const std::map<std::string_view, std::string> kTexts = [] {
    std::map<std::string_view, std::string> texts;
    for (std::string_view text : {sql::kSelectKey, sql::kKeepKey, sql::kInsertAccount,
                                  sql::kPurgeKeys, sql::kSelectVersions, sql::kInsertVersion}) {
      texts.emplace(text, dialectSql(kDialect, text));
    }
    return texts;
  }();
  return kTexts.at(shared);
}

const std::string& updateAccountText() {
  static const std::string kText = updateAccountSql(kDialect);
  return kText;
}

const std::string& selectAccountText() {
  static const std::string kText = selectAccountSql(kDialect, false);
  return kText;
}

// Binds the account's stored fields from `first` on, in the column order of
// kInsertAccount (with `withIdentity`) or kUpdateAccount (without).
void bindAccount(SqliteStatement& statement, const Account& account, int first, bool withIdentity) {
  int i = first;
  if (withIdentity) {
    statement.bind(i++, account.deviceId);
    statement.bind(i++, account.publicId);
  }
  for (const std::string* text : {&account.gameId, &account.custId, &account.gameTitle})
    statement.bind(i++, *text);
  statement.bind(i++, account.currentLeague);
  for (auto points : account.leaguePoints) statement.bind(i++, points);
  statement.bind(i++, account.totalStars);
  statement.bind(i++, account.leagueLevel);
  for (const std::string* text :
       {&account.stickerIds, &account.avatarName, &account.currentAvatar, &account.avatarIds}) {
    statement.bind(i++, *text);
  }
  for (auto counter : account.counters) statement.bind(i++, counter);
  if (withIdentity) statement.bind(i++, account.createdAt);
  statement.bind(i++, account.updatedAt);
}

// Rolls back unless committed, so an exception never leaves a transaction open.
class Transaction {
 public:
  explicit Transaction(SqliteConnection& connection) : m_connection(connection) {
    m_connection.execute("BEGIN IMMEDIATE");
  }
  ~Transaction() {
    if (!m_done) {
      try {
        m_connection.execute("ROLLBACK");
      } catch (const StorageError&) {
        // The connection reports the original failure; a failed rollback adds nothing.
      }
    }
  }
  void commit() {
    m_connection.execute("COMMIT");
    m_done = true;
  }
  // Ends the transaction without its changes.
  void rollBack() {
    m_connection.execute("ROLLBACK");
    m_done = true;
  }

 private:
  SqliteConnection& m_connection;
  bool m_done = false;
};

}  // namespace

SqliteStorage::SqliteStorage(const std::string& path, const std::string& synchronous,
                             int readConnections, std::size_t cachedAccounts)
    : m_cache(cachedAccounts),
      m_path(path),
      m_writer(std::make_unique<SqliteConnection>(path, synchronous)) {
  migrate();
  for (int i = 0; i < readConnections; ++i) {
    m_readers.push_back(std::make_unique<SqliteConnection>(path, synchronous));
  }
}

SqliteStorage::~SqliteStorage() = default;

void SqliteStorage::shareFile() {
  try {
    m_presence = std::make_unique<NodePresence>(m_path + ".nodes");
  } catch (const std::exception& error) {
    throw StorageError(error.what());
  }
}

void SqliteStorage::migrate() {
  std::lock_guard lock(m_writeMutex);
  m_writer->execute(std::string(sql::kCreateMigrations));
  std::set<int> applied;
  {
    auto statement = m_writer->prepare(statementText(sql::kSelectVersions));
    while (statement.step()) applied.insert(static_cast<int>(statement.integer(0)));
  }
  for (const Migration& migration : migrations()) {
    if (applied.count(migration.version)) continue;
    Transaction transaction(*m_writer);
    for (const std::string& statement :
         splitStatements(dialectSql(kDialect, migration.statements))) {
      m_writer->execute(statement);
    }
    auto record = m_writer->prepare(statementText(sql::kInsertVersion));
    record.bind(1, std::int64_t{migration.version})
        .bind(2, migration.name)
        .bind(3, std::int64_t{std::time(nullptr)});
    record.step();
    transaction.commit();
  }
}

std::unique_ptr<SqliteConnection> SqliteStorage::acquireReader() {
  std::unique_lock lock(m_readersMutex);
  m_readerReleased.wait(lock, [this] { return !m_readers.empty(); });
  auto connection = std::move(m_readers.back());
  m_readers.pop_back();
  return connection;
}

void SqliteStorage::releaseReader(std::unique_ptr<SqliteConnection> connection) {
  {
    std::lock_guard lock(m_readersMutex);
    m_readers.push_back(std::move(connection));
  }
  m_readerReleased.notify_one();
}

std::optional<Account> SqliteStorage::findAccount(const std::string& deviceId) {
  // Asked before the cache, so that rows another process may have changed
  // are dropped before one is found.
  const bool trusted = !m_presence || m_presence->isAlone([this] { m_cache.clear(); });
  std::shared_ptr<const Account> cached = m_cache.find(deviceId);
  if (cached && trusted) return *cached;
  const std::uint64_t stamp = m_cache.stamp(deviceId);
  auto connection = acquireReader();
  std::optional<Account> account;
  try {
    if (cached) {
      // Revisions only grow, so an equal one means the same row: a look-up
      // of one column instead of reading and building the whole account.
      static const std::string kRevisionText = "SELECT revision FROM accounts WHERE device_id = ?1";
      bool confirmed = false;
      {
        auto check = connection->prepare(kRevisionText);
        check.bind(1, deviceId);
        confirmed = check.step() && check.integer(0) == cached->revision;
      }
      if (confirmed) {
        releaseReader(std::move(connection));
        return *cached;
      }
    }
    auto statement = connection->prepare(selectAccountText());
    statement.bind(1, deviceId);
    if (statement.step()) account = readAccount(statement);
  } catch (...) {
    releaseReader(std::move(connection));
    throw;
  }
  releaseReader(std::move(connection));
  if (account) m_cache.offer(*account, stamp);
  return account;
}

std::optional<StoredAnswer> SqliteStorage::keptAnswer(const WriteRequest& request) {
  auto kept = m_writer->prepare(statementText(sql::kSelectKey));
  kept.bind(1, request.deviceId)
      .bind(2, request.idempotencyKey)
      .bind(3, request.now - request.keyLifetime);
  if (!kept.step()) return std::nullopt;
  if (kept.text(0) != request.fingerprint) return StoredAnswer{422, kKeyReusedBody};
  return StoredAnswer{static_cast<int>(kept.integer(1)), kept.text(2)};
}

struct SqliteStorage::PendingWrite {
  const WriteRequest* request;
  const WriteRule* rule;
  WriteResult result;
  std::exception_ptr error;
  bool done = false;  // guarded by m_queueMutex
};

WriteResult SqliteStorage::write(const WriteRequest& request, const WriteRule& rule) {
  PendingWrite mine{&request, &rule, {}, nullptr};
  std::unique_lock lock(m_queueMutex);
  m_queue.push_back(&mine);
  while (!mine.done) {
    if (m_committing) {
      // The running commit does not hold this write; the next one will.
      m_batchDone.wait(lock);
      continue;
    }
    // Lead the next group: everything queued so far, this write included.
    m_committing = true;
    std::vector<PendingWrite*> batch;
    batch.swap(m_queue);
    lock.unlock();
    commitBatch(batch);
    lock.lock();
    for (PendingWrite* write : batch) write->done = true;
    m_committing = false;
    m_batchDone.notify_all();
  }
  lock.unlock();
  if (mine.error) std::rethrow_exception(mine.error);
  return std::move(mine.result);
}

void SqliteStorage::commitBatch(std::vector<PendingWrite*>& batch) {
  std::lock_guard lock(m_writeMutex);
  Overlay overlay;
  try {
    Transaction transaction(*m_writer);
    for (std::size_t next = 0;; ++next) {
      if (next == batch.size()) {
        // Writes that arrived while this group was being applied join it:
        // applying one costs far less than the sync they would wait for.
        std::lock_guard queueLock(m_queueMutex);
        if (m_queue.empty() || batch.size() >= kMaxGroup) break;
        std::size_t take = std::min(m_queue.size(), kMaxGroup - batch.size());
        batch.insert(batch.end(), m_queue.begin(),
                     m_queue.begin() + static_cast<std::ptrdiff_t>(take));
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(take));
      }
      PendingWrite* write = batch[next];
      m_writer->prepare("SAVEPOINT one_write").step();
      try {
        applyInBatch(*write, overlay);
      } catch (...) {
        write->error = std::current_exception();
        write->result = {};
        // Undo this write's statements only; if even that fails, the outer
        // handler fails the whole group.
        m_writer->prepare("ROLLBACK TO one_write").step();
      }
      m_writer->prepare("RELEASE one_write").step();
    }
    if (m_failCommit && m_failCommit()) throw StorageError("commit failed (test hook)");
    transaction.commit();
    m_commits.fetch_add(1, std::memory_order_relaxed);
  } catch (...) {
    // The group never committed: none of its writes happened, and the rows
    // it wrote were never put in the cache.
    for (PendingWrite* write : batch) {
      if (!write->error) write->error = std::current_exception();
      write->result = {};
    }
    return;
  }
  for (PendingWrite* write : batch) {
    if (write->result.written) m_cache.store(*write->result.written);
  }
}

void SqliteStorage::applyInBatch(PendingWrite& write, Overlay& overlay) {
  const WriteRequest& request = *write.request;
  WriteResult& result = write.result;
  const bool hasKey = !request.idempotencyKey.empty();
  // The first attempt starts from the row as this process last wrote it
  // (earlier in this group, or in the cache). It is exact for every write
  // this process made; if anything else changed the file, the update finds
  // another revision, and the second attempt reads the row itself.
  for (int attempt = 1;; ++attempt) {
    result = {};
    std::optional<Account> account;
    auto earlier = overlay.find(request.deviceId);
    std::shared_ptr<const Account> cached =
        attempt == 1 && earlier == overlay.end() ? m_cache.find(request.deviceId) : nullptr;
    if (earlier != overlay.end()) {
      account = earlier->second;
    } else if (cached) {
      account = *cached;
    } else {
      auto select = m_writer->prepare(selectAccountText());
      select.bind(1, request.deviceId);
      if (select.step()) account = readAccount(select);
    }
    const std::int64_t decidedOn = account ? account->revision : 0;
    // The rule has no effects, so it may run before the key is looked at; the
    // common case, a new key, then costs one statement for the key.
    WriteDecision decision = (*write.rule)(account);
    if (!decision.store || !account) {
      // A refusal may be a resend of a request that was applied (a spend
      // that has since emptied the balance): the kept answer wins.
      if (hasKey) {
        if (auto kept = keptAnswer(request)) {
          result.replayed = true;
          result.answer = std::move(*kept);
          return;
        }
      }
      result.answer = std::move(decision.answer);
      return;  // nothing was changed
    }
    if (hasKey) {
      auto keep = m_writer->prepare(statementText(sql::kKeepKey));
      keep.bind(1, request.deviceId).bind(2, request.idempotencyKey).bind(3, request.fingerprint);
      keep.bind(4, std::int64_t{decision.answer.status})
          .bind(5, decision.answer.body)
          .bind(6, request.now);
      keep.bind(7, request.now - request.keyLifetime);
      if (!keep.step()) {
        // A live key: answer from it and apply nothing.
        result.replayed = true;
        result.answer = keptAnswer(request).value_or(StoredAnswer{409, kKeyReusedBody});
        return;
      }
    }
    if (account->id == 0) {
      auto insert = m_writer->prepare(statementText(sql::kInsertAccount));
      bindAccount(insert, *account, 1, true);
      insert.step();
      account->id = insert.integer(0);
      account->revision = insert.integer(1);
    } else {
      auto update = m_writer->prepare(updateAccountText());
      update.bind(1, account->id);
      bindAccount(update, *account, 2, false);
      update.bind(sql::kUpdateAccountParameters, decidedOn);
      if (!update.step()) {
        if (attempt >= 2)
          throw StorageError("account " + request.deviceId + " keeps changing under this server");
        // Undo the key kept above; the savepoint stays open for the retry.
        m_writer->prepare("ROLLBACK TO one_write").step();
        m_cache.forget(request.deviceId);
        continue;
      }
      account->revision = update.integer(0);
    }
    overlay[request.deviceId] = *account;
    result.answer = std::move(decision.answer);
    result.written = std::move(account);
    return;
  }
}

std::int64_t SqliteStorage::forEachAccountSince(std::int64_t revision,
                                                const std::function<void(const Account&)>& visit) {
  auto connection = acquireReader();
  std::int64_t highest = revision;
  try {
    // Page by revision so the scan never holds a read snapshot for long.
    for (;;) {
      auto statement = connection->prepare(selectAccountsSinceSql(kDialect));
      statement.bind(1, highest).bind(2, kScanPage);
      std::int64_t rows = 0;
      while (statement.step()) {
        Account account = readAccount(statement);
        highest = std::max(highest, account.revision);
        visit(account);
        ++rows;
      }
      if (rows < kScanPage) break;
    }
  } catch (...) {
    releaseReader(std::move(connection));
    throw;
  }
  releaseReader(std::move(connection));
  return highest;
}

std::int64_t SqliteStorage::purgeIdempotencyKeys(std::int64_t createdBefore) {
  std::lock_guard lock(m_writeMutex);
  auto purge = m_writer->prepare(statementText(sql::kPurgeKeys));
  purge.bind(1, createdBefore);
  purge.step();
  return m_writer->changes();
}

}  // namespace verbora::server
