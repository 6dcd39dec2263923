#pragma once
// Storage in one SQLite file (WAL) in the server's data folder: the default
// for a single server.
//
// Writes go through one connection, one at a time (SQLite allows a single
// writer; queuing in-process is cheaper than its busy-retry). Reads are
// answered from an AccountCache kept exact by write-through, and otherwise
// use a small pool of their own connections, which in WAL mode never wait
// for a writer. The file is meant to have this server as its only writer: a
// write from elsewhere is noticed by the next write to the same account
// (which then rereads the row), but reads may show the cached row until
// then. Thread-safe; every call blocks until the database has answered.

#include "server/AccountCache.h"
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
  // Opens (creating if needed) `path`; `synchronous` is "full" or "normal";
  // at most `cachedAccounts` accounts are kept in memory. Throws
  // StorageError when the file cannot be opened or migrated.
  SqliteStorage(const std::string& path, const std::string& synchronous, int readConnections,
                std::size_t cachedAccounts = 100'000);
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
  // The answer kept under the request's live key, if any; the write lock is held.
  std::optional<StoredAnswer> keptAnswer(const WriteRequest& request);

  AccountCache m_cache;
  std::mutex m_writeMutex;
  std::unique_ptr<SqliteConnection> m_writer;
  std::mutex m_readersMutex;
  std::condition_variable m_readerReleased;
  std::vector<std::unique_ptr<SqliteConnection>> m_readers;
};

}  // namespace verbora::server
