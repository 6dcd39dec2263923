/*
 * Wraps libpq so that callers meet owned results and StorageError instead of raw pointers and
 * status codes. A connection is opened in the constructor, statements are prepared on it once, and
 * later calls refer to them by name. Single statements go through a blocking call, where `execute`
 * and `run` throw on a failed statement while `send` and `pipeline` hand the failure back in the
 * result. A pipeline that stops half-way sets a flag that `isOpen` reads together with libpq's own
 * status.
 */
#include "server/PostgresConnection.h"

#include <libpq-fe.h>

#include <charconv>

namespace verbora::server {

// Copies share one libpq result, and the last one frees it; PQclear accepts null, so a missing
// answer needs no special case.
PostgresResult::PostgresResult(pg_result* result) : m_result(result, PQclear) {}

bool PostgresResult::ok() const {
  if (!m_result) return false;
  ExecStatusType status = PQresultStatus(m_result.get());
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

bool PostgresResult::skipped() const {
  return !m_result || PQresultStatus(m_result.get()) == PGRES_PIPELINE_ABORTED;
}

std::string PostgresResult::errorCode() const {
  if (!m_result) return "";
  // Null when the result is no error, or when libpq raised the error itself and there is no
  // SQLSTATE.
  const char* code = PQresultErrorField(m_result.get(), PG_DIAG_SQLSTATE);
  return code ? code : "";
}

std::string PostgresResult::errorMessage() const {
  if (!m_result) return "no answer";
  return PQresultErrorMessage(m_result.get());
}

std::string PostgresResult::commandTag() const {
  return m_result ? PQcmdStatus(m_result.get()) : "";
}

std::int64_t PostgresResult::affectedRows() const {
  const char* count = m_result ? PQcmdTuples(m_result.get()) : "";
  // PQcmdTuples gives the count as text, "3" after "UPDATE 3", and an empty string for commands
  // such as BEGIN, which std::stoll would reject.
  return *count ? std::stoll(count) : 0;
}

int PostgresResult::rows() const { return ok() ? PQntuples(m_result.get()) : 0; }

// `row` and `column` must be in range. An SQL NULL comes back as an empty string.
std::string PostgresResult::text(int row, int column) const {
  return std::string(PQgetvalue(m_result.get(), row, column),
                     static_cast<std::size_t>(PQgetlength(m_result.get(), row, column)));
}

std::int64_t PostgresResult::integer(int row, int column) const {
  const char* begin = PQgetvalue(m_result.get(), row, column);
  const char* end = begin + PQgetlength(m_result.get(), row, column);
  std::int64_t value = 0;
  auto [stop, error] = std::from_chars(begin, end, value);
  // The whole field must be a number: "12a" stops before the end, and an empty field (an SQL NULL
  // too) fails to parse.
  if (error != std::errc() || stop != end)
    throw StorageError("PostgreSQL: not an integer: " + std::string(begin, end));
  return value;
}

PostgresConnection::PostgresConnection(const std::string& url)
    : m_connection(PQconnectdb(url.c_str())) {
  if (PQstatus(m_connection) != CONNECTION_OK) {
    // Copied before PQfinish frees the buffer. The destructor does not run when a constructor
    // throws, so the connection is released here.
    std::string message = m_connection ? PQerrorMessage(m_connection) : "out of memory";
    PQfinish(m_connection);
    m_connection = nullptr;
    throw StorageError("PostgreSQL: " + message);
  }
}

PostgresConnection::~PostgresConnection() { PQfinish(m_connection); }

bool PostgresConnection::isOpen() const {
  return !m_broken && PQstatus(m_connection) == CONNECTION_OK;
}

void PostgresConnection::fail(std::string_view what) const {
  throw StorageError("PostgreSQL: " + std::string(what) + ": " + PQerrorMessage(m_connection));
}

namespace {

PostgresResult checked(PGresult* raw, std::string_view what) {
  // Takes ownership first, so the result is freed on the throwing path as well.
  PostgresResult result(raw);
  if (!result.ok())
    throw StorageError("PostgreSQL: " + std::string(what) + ": " + result.errorMessage());
  return result;
}

// The pointers borrow from `parameters`, which must stay alive and unchanged until libpq has taken
// the call.
std::vector<const char*> values(const std::vector<std::string>& parameters) {
  std::vector<const char*> out;
  out.reserve(parameters.size());
  for (const std::string& parameter : parameters) out.push_back(parameter.c_str());
  return out;
}

}  // namespace

void PostgresConnection::prepare(const std::string& name, const std::string& text) {
  checked(PQprepare(m_connection, name.c_str(), text.c_str(), 0, nullptr), name);
}

PostgresResult PostgresConnection::execute(const std::string& text) {
  return checked(PQexec(m_connection, text.c_str()), text);
}

PostgresResult PostgresConnection::run(const std::string& name,
                                       const std::vector<std::string>& parameters) {
  std::vector<const char*> texts = values(parameters);
  return checked(PQexecPrepared(m_connection, name.c_str(), static_cast<int>(texts.size()),
                                texts.data(), nullptr, nullptr, 0),
                 name);
}

PostgresResult PostgresConnection::send(const PostgresStatement& statement) {
  std::vector<const char*> texts = values(statement.parameters);
  PGresult* raw = statement.prepared
                      ? PQexecPrepared(m_connection, statement.name.c_str(),
                                       static_cast<int>(texts.size()), texts.data(), nullptr,
                                       nullptr, 0)
                      : PQexec(m_connection, statement.name.c_str());
  // Tells a lost connection, which throws, from a statement the server refused, whose result is
  // returned.
  if (!raw || PQstatus(m_connection) != CONNECTION_OK) {
    PQclear(raw);
    fail(statement.name);
  }
  return PostgresResult(raw);
}

std::vector<PostgresResult> PostgresConnection::pipeline(
    const std::vector<PostgresStatement>& statements) {
  if (PQenterPipelineMode(m_connection) != 1) fail("pipeline");
  // A pipeline that fails half-way leaves answers unread: the connection is
  // then of no further use and is marked broken, to be replaced.
  struct Leave {
    PostgresConnection& owner;
    bool finished = false;
    // Runs on each way out. Leaving pipeline mode also fails while results are unread, and that
    // marks the connection broken too.
    ~Leave() {
      if (!finished || PQexitPipelineMode(owner.m_connection) != 1) owner.m_broken = true;
    }
  } leave{*this};
  for (const PostgresStatement& statement : statements) {
    std::vector<const char*> texts = values(statement.parameters);
    int sent = statement.prepared
                   ? PQsendQueryPrepared(m_connection, statement.name.c_str(),
                                         static_cast<int>(texts.size()), texts.data(), nullptr,
                                         nullptr, 0)
                   : PQsendQueryParams(m_connection, statement.name.c_str(), 0, nullptr, nullptr,
                                       nullptr, nullptr, 0);
    if (sent != 1) fail("send");
  }
  // Flushes the queue and marks where the server resumes after an error; statements outside an
  // explicit transaction commit or roll back together up to here.
  if (PQpipelineSync(m_connection) != 1) fail("sync");
  std::vector<PostgresResult> results;
  results.reserve(statements.size());
  // For two statements libpq yields result, null, result, null, then the sync result read below.
  while (results.size() < statements.size()) {
    // One result per statement, then a null that ends it.
    PGresult* raw = PQgetResult(m_connection);
    if (!raw) fail("pipeline answer");
    results.emplace_back(raw);
    while (PGresult* extra = PQgetResult(m_connection)) PQclear(extra);
  }
  // The sync result has no null after it, and must be consumed before pipeline mode can be left.
  PGresult* sync = PQgetResult(m_connection);
  const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
  PQclear(sync);
  if (!synced) fail("pipeline end");
  leave.finished = true;
  return results;
}

}  // namespace verbora::server
