#pragma once
// Storage in one SQLite file (WAL) in the server's data folder: the default
// for a single server.
//
// Writes go through one connection (SQLite allows a single writer; queuing
// in-process is cheaper than its busy-retry), and are committed in groups:
// the writes that arrive while one commit is on its way to the disk are
// applied together in the next transaction, each inside its own savepoint
// so one refused or failed write never undoes another, and committed with
// one sync. Every write's call returns only after the commit that holds it,
// so nothing answered can be lost; if that commit fails, every write in it
// fails. Reads are
// answered from an AccountCache kept exact by write-through, and otherwise
// use a small pool of their own connections, which in WAL mode never wait
// for a writer. The file is meant to have this server as its only writer: a
// write from elsewhere is noticed by the next write to the same account
// (which then rereads the row), but reads may show the cached row until
// then. Thread-safe; every call blocks until the database has answered.

#include "server/AccountCache.h"
#include "server/NodePresence.h"
#include "server/Storage.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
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

  // Other processes may write the same file (several nodes on one
  // machine): from then on a cached row is answered only while no other
  // server process uses the file and none has since the row was cached
  // (NodePresence, a lock beside the file), or else once the file confirms
  // its revision; so no row older than another node's acknowledged write is
  // ever answered. Call before serving; throws StorageError when the lock
  // file cannot be made.
  void shareFile();

  // Write transactions committed so far (each holds one or more writes).
  std::uint64_t commits() const { return m_commits.load(std::memory_order_relaxed); }

  // Test hook: called just before each group's COMMIT; when it returns true
  // the commit fails as if the disk had refused it. An empty function
  // removes the hook. Set it before writing starts; not for use outside tests.
  void setCommitFailureHook(std::function<bool()> hook) { m_failCommit = std::move(hook); }

 private:
  std::unique_ptr<SqliteConnection> acquireReader();
  void releaseReader(std::unique_ptr<SqliteConnection> connection);
  void migrate();
  // The answer kept under the request's live key, if any; the write lock is held.
  std::optional<StoredAnswer> keptAnswer(const WriteRequest& request);

  struct PendingWrite;
  using Overlay = std::unordered_map<std::string, Account>;
  // Applies, in one transaction, every write of `batch` and those queued
  // while it is being applied (appended to `batch`), up to a bound; never
  // throws (each write's failure is kept in it). Takes the write lock.
  void commitBatch(std::vector<PendingWrite*>& batch);
  // One write inside the open transaction and its savepoint; `overlay`
  // holds the rows written earlier in the same transaction.
  void applyInBatch(PendingWrite& write, Overlay& overlay);

  AccountCache m_cache;
  std::string m_path;
  std::unique_ptr<NodePresence> m_presence;  // set once the file is shared
  std::mutex m_writeMutex;
  std::unique_ptr<SqliteConnection> m_writer;
  // Writes waiting for the next group commit, and whether one is running.
  std::mutex m_queueMutex;
  std::condition_variable m_batchDone;
  std::vector<PendingWrite*> m_queue;
  bool m_committing = false;
  std::atomic<std::uint64_t> m_commits{0};
  std::function<bool()> m_failCommit;
  std::mutex m_readersMutex;
  std::condition_variable m_readerReleased;
  std::vector<std::unique_ptr<SqliteConnection>> m_readers;
};

}  // namespace verbora::server
