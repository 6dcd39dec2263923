#pragma once
// One PostgreSQL connection (libpq) with its prepared statements, for
// PostgresStorage. Parameters and results travel as text.
//
// Besides one statement at a time it sends a whole list of statements in
// one round trip (libpq's pipeline mode): the server runs them in order and
// the answers come back together, so a group of writes costs one wait for
// the network however many statements it holds. Not thread-safe: one
// thread uses a connection at a time.

#include "server/Storage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace verbora::server {

// The answer to one statement. Empty (not ok, no rows) for a statement the
// server skipped because an earlier one of its pipeline failed.
class PostgresResult {
 public:
  PostgresResult() = default;
  explicit PostgresResult(pg_result* result);

  // The statement ran: a command, or a query with its rows.
  bool ok() const;
  // The statement was skipped after an earlier failure in its pipeline.
  bool skipped() const;
  // The five-character SQLSTATE of a failed statement ("" when none).
  std::string errorCode() const;
  std::string errorMessage() const;
  // The command tag, e.g. "COMMIT" (an aborted transaction answers COMMIT
  // with "ROLLBACK").
  std::string commandTag() const;
  // Rows a command changed (DELETE, UPDATE, INSERT).
  std::int64_t affectedRows() const;

  int rows() const;
  std::string text(int row, int column) const;
  std::int64_t integer(int row, int column) const;

 private:
  std::shared_ptr<pg_result> m_result;
};

// One statement of a pipeline: a prepared statement's name, or (with
// `prepared` false) the text of a statement without parameters.
struct PostgresStatement {
  std::string name;
  std::vector<std::string> parameters;
  bool prepared = true;
};

class PostgresConnection {
 public:
  // Connects to `url`. Throws StorageError when the server cannot be reached.
  explicit PostgresConnection(const std::string& url);
  ~PostgresConnection();
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  // False once the connection broke (or a pipeline failed half-way and
  // left it in an unknown state); a broken connection is replaced.
  bool isOpen() const;

  // Prepares `text` under `name` for this connection's lifetime.
  void prepare(const std::string& name, const std::string& text);

  // Runs a statement without parameters (BEGIN, COMMIT, DDL, a query).
  // Throws StorageError when it fails.
  PostgresResult execute(const std::string& text);
  // Runs a prepared statement. Throws StorageError when it fails.
  PostgresResult run(const std::string& name, const std::vector<std::string>& parameters);

  // Runs one statement (a transaction of its own outside BEGIN) and
  // returns its answer, failed or not. Throws StorageError when the
  // connection fails.
  PostgresResult send(const PostgresStatement& statement);

  // Sends every statement, then waits for all their answers, in order (one
  // round trip). A failed statement does not throw: it and every later one
  // of the list report it (the later ones as skipped), and a transaction
  // it was in is left aborted (roll it back). Throws StorageError when the
  // connection fails.
  std::vector<PostgresResult> pipeline(const std::vector<PostgresStatement>& statements);

 private:
  [[noreturn]] void fail(std::string_view what) const;

  pg_conn* m_connection = nullptr;
  bool m_broken = false;
};

}  // namespace verbora::server
