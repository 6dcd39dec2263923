#pragma once
// Storage in one SQLite file (WAL) in the server's data folder: the default
// for a single server.
//
// Writes go through one connection, one at a time (SQLite allows a single
// writer; queuing in-process is cheaper than its busy-retry). Reads use a
// small pool of their own connections and, in WAL mode, never wait for a
// writer. Thread-safe; every call blocks until the database has answered.

#include "server/Storage.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace verbora::server {

class SqliteConnection;

class SqliteStorage final : public Storage {
 public:
  // Opens (creating if needed) `path`; `synchronous` is "full" or "normal".
  // Throws StorageError when the file cannot be opened or migrated.
  SqliteStorage(const std::string& path, const std::string& synchronous, int readConnections);
  ~SqliteStorage() override;

  std::string_view kind() const override { return "sqlite"; }
  bool hasLocalReads() const override { return true; }
  std::optional<Account> findAccount(const std::string& deviceId) override;
  WriteResult write(const WriteRequest& request, const WriteRule& rule) override;
  std::int64_t forEachAccountSince(std::int64_t revision,
                                   const std::function<void(const Account&)>& visit) override;
  std::int64_t purgeIdempotencyKeys(std::int64_t createdBefore) override;

 private:
  std::unique_ptr<SqliteConnection> acquireReader();
  void releaseReader(std::unique_ptr<SqliteConnection> connection);
  void migrate();

  std::mutex m_writeMutex;
  std::unique_ptr<SqliteConnection> m_writer;
  std::mutex m_readersMutex;
  std::condition_variable m_readerReleased;
  std::vector<std::unique_ptr<SqliteConnection>> m_readers;
};

}  // namespace verbora::server
