/*
 * Picks the storage backend from the database URL: a PostgreSQL prefix selects PostgreSQL, an
 * empty URL selects a SQLite file in the data folder, and any other text is an error.
 */
#include "server/Storage.h"

#include "server/PostgresStorage.h"
#include "server/Settings.h"
#include "server/SqliteConnection.h"
#include "server/SqliteStorage.h"

#include <algorithm>
#include <filesystem>
#include <thread>

namespace verbora::server {

std::unique_ptr<Storage> openStorage(const Settings& settings) {
  const std::string& url = settings.databaseUrl;
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
    return std::make_unique<PostgresStorage>(url, settings.databasePoolSize,
                                             settings.databaseStatementTimeoutMs);
  }
  // A mistyped URL stops the start here instead of quietly putting the accounts in a local file.
  if (!url.empty()) throw StorageError("--db takes a postgresql:// URL; leave it empty for SQLite");
  std::error_code error;
  std::filesystem::create_directories(settings.dataDirectory, error);
  if (error)
    throw StorageError("cannot create data folder " + settings.dataDirectory + ": " +
                       error.message());
  auto path = std::filesystem::path(settings.dataDirectory) / "verbora.sqlite3";
  configureSqlite(settings.sqliteMemoryStatistics != 0);
  // I/O threads read directly (see hasLocalReads), so each may need a reader.
  int threads = settings.threads > 0 ? settings.threads
                                     : static_cast<int>(std::thread::hardware_concurrency());
  // With 8 threads and a pool size of 4 this passes max(4, 9) = 9. If hardware_concurrency reports
  // 0, the result is still at least 1.
  return std::make_unique<SqliteStorage>(path.string(), settings.sqliteSynchronous,
                                         std::max(settings.databasePoolSize, threads + 1));
}

}  // namespace verbora::server
