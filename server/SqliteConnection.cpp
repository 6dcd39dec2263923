/*
 * Wraps SQLite's C interface in a connection that owns its handle and a cache of prepared
 * statements keyed by their SQL text. A statement object borrows a cached handle: callers bind,
 * step, then read columns, and its end readies the handle for the next use. SQLite failures while
 * binding, stepping, preparing or executing become StorageError.
 */
#include "server/SqliteConnection.h"

#include "server/Storage.h"

#include <sqlite3.h>

namespace verbora::server {
namespace {

[[noreturn]] void fail(sqlite3* database, std::string_view what) {
  throw StorageError(std::string(what) + ": " +
                     (database ? sqlite3_errmsg(database) : "out of memory"));
}

}  // namespace

bool configureSqlite(bool memoryStatistics) {
  // The first call decides; SQLite takes its configuration only before it
  // initialises. SQLITE_MISUSE means something else in the process
  // initialised it first: it still works, with its defaults.
  static const bool applied =
      sqlite3_config(SQLITE_CONFIG_MEMSTATUS, memoryStatistics ? 1 : 0) == SQLITE_OK;
  return applied;
}

SqliteStatement::SqliteStatement(sqlite3* database, sqlite3_stmt* statement)
    : m_database(database), m_statement(statement) {}

SqliteStatement::~SqliteStatement() {
  // The result is ignored because a failed step has already thrown. A reset keeps bound values, so
  // they are cleared separately; otherwise the next user of this cached statement could inherit
  // them.
  sqlite3_reset(m_statement);
  sqlite3_clear_bindings(m_statement);
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK) fail(m_database, "bind");
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer need not outlive this
  // call.
  if (sqlite3_bind_text(m_statement, index, value.data(), static_cast<int>(value.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    fail(m_database, "bind");
  }
  return *this;
}

bool SqliteStatement::step() {
  int result = sqlite3_step(m_statement);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  fail(m_database, "step");
}

std::int64_t SqliteStatement::integer(int column) const {
  return sqlite3_column_int64(m_statement, column);
}

std::string SqliteStatement::text(int column) const {
  auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
  // A NULL column reads as an empty string; the explicit byte count keeps embedded zero bytes.
  return data ? std::string(data, sqlite3_column_bytes(m_statement, column)) : std::string();
}

SqliteConnection::SqliteConnection(const std::string& path, const std::string& synchronous) {
  // Must precede the open, which initialises SQLite and so ends the time for configuration.
  configureSqlite(false);
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &m_database, flags, nullptr) != SQLITE_OK) {
    // Copied before the close, because the message belongs to the handle.
    std::string message = m_database ? sqlite3_errmsg(m_database) : "out of memory";
    sqlite3_close(m_database);
    m_database = nullptr;
    throw StorageError("cannot open " + path + ": " + message);
  }
  // Another process (a second server by mistake, a backup) may hold the lock
  // for a moment; wait for it rather than failing the request.
  sqlite3_busy_timeout(m_database, 5000);
  execute("PRAGMA journal_mode=WAL");
  // Any value other than "normal" gets FULL, which syncs the log at every commit; NORMAL can lose
  // the latest commits on power failure.
  execute(synchronous == "normal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
}

SqliteConnection::~SqliteConnection() {
  // Statements go first: sqlite3_close refuses to close while one is still unfinalized.
  for (auto& [text, statement] : m_statements) sqlite3_finalize(statement);
  sqlite3_close(m_database);
}

void SqliteConnection::execute(const std::string& text) {
  char* error = nullptr;
  if (sqlite3_exec(m_database, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw StorageError(message + " in: " + text.substr(0, 60));
  }
}

SqliteStatement SqliteConnection::prepare(const std::string& text) {
  auto found = m_statements.find(text);
  if (found == m_statements.end()) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_database, text.c_str(), static_cast<int>(text.size()), &statement,
                           nullptr) != SQLITE_OK) {
      fail(m_database, "prepare");
    }
    found = m_statements.emplace(text, statement).first;
  }
  // Two live objects for the same text would share one handle, so the end of either resets the
  // other.
  return SqliteStatement(m_database, found->second);
}

std::int64_t SqliteConnection::changes() const { return sqlite3_changes(m_database); }

// Columns are read strictly by position, so the select list must keep this order: currentLeague is
// column 7, the league points start at 8, and a changed array length shifts everything after it.
Account readAccount(const SqliteStatement& row) {
  Account account;
  int c = 0;
  account.id = row.integer(c++);
  account.revision = row.integer(c++);
  account.deviceId = row.text(c++);
  account.publicId = row.text(c++);
  account.gameId = row.text(c++);
  account.custId = row.text(c++);
  account.gameTitle = row.text(c++);
  account.currentLeague = row.integer(c++);
  for (auto& points : account.leaguePoints) points = row.integer(c++);
  account.totalStars = row.integer(c++);
  account.leagueLevel = row.integer(c++);
  account.stickerIds = row.text(c++);
  account.avatarName = row.text(c++);
  account.currentAvatar = row.text(c++);
  account.avatarIds = row.text(c++);
  for (auto& counter : account.counters) counter = row.integer(c++);
  account.createdAt = row.integer(c++);
  account.updatedAt = row.integer(c++);
  return account;
}

}  // namespace verbora::server
