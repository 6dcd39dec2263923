#pragma once
// One SQLite connection with its prepared statements, for SqliteStorage.
// Not thread-safe: one thread uses a connection at a time.

#include "server/Account.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace verbora::server {

// SQLite keeps global memory statistics behind one mutex that every
// allocation of every connection takes; with many reading threads a quarter
// of the server's time went to waiting on it. Nothing here reads them, so
// they are off unless asked for (to measure what they cost). Only the first
// call, before any connection opens, has an effect; every connection calls
// it with `false` first thing. Returns whether SQLite took the setting.
bool configureSqlite(bool memoryStatistics);

// A prepared statement in use: bind, step, read columns; reset when it goes
// out of scope so the connection can reuse it.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* database, sqlite3_stmt* statement);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& bind(int index, std::int64_t value);
  SqliteStatement& bind(int index, std::string_view value);
  // Advances to the next row; false when there is none. Throws StorageError.
  bool step();
  std::int64_t integer(int column) const;
  std::string text(int column) const;

 private:
  sqlite3* m_database;
  sqlite3_stmt* m_statement;
};

class SqliteConnection {
 public:
  // Throws StorageError when the file cannot be opened.
  SqliteConnection(const std::string& path, const std::string& synchronous);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Runs statements without results (BEGIN, COMMIT, DDL).
  void execute(const std::string& text);
  // A prepared form of `text`, kept for the connection's lifetime.
  SqliteStatement prepare(const std::string& text);
  // Rows changed by the last statement.
  std::int64_t changes() const;

 private:
  sqlite3* m_database = nullptr;
  std::map<std::string, sqlite3_stmt*, std::less<>> m_statements;
};

// Reads an account from a statement positioned on a row of kAccountColumns.
Account readAccount(const SqliteStatement& row);

}  // namespace verbora::server
