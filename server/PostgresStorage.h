#pragma once
// Storage in PostgreSQL (libpq), for several servers sharing one database.
//
// A fixed pool of connections, each with the shared statements prepared; a
// read borrows one for its duration and waits when all are busy.
//
// Writes are committed in groups. A write joins a queue; whoever finds a
// connection free and fewer than the group limit of commits on their way
// takes every queued write it may (up to a bound) and applies them in one
// transaction of two round trips (pipelined, PostgresConnection::pipeline):
// first it locks the rows of the group's players and reads them with the
// answers kept under the writes' Idempotency-Keys; then each rule decides on
// its player's row as the writes before it left it, and one statement per
// player stores the final row and keeps every answer under its key, and the
// transaction commits with one disk flush for the whole group. Every write
// is answered only after that commit; if it fails, every write of the group
// fails (nothing is reported done that was not committed).
//
// A statement that fails (a constraint) aborts the transaction: that
// player's writes are then retried one at a time, so the faulty write fails
// alone, and the rest of the group is applied again in the next group. A
// player whose row another server changed or registered meanwhile is
// retried the same way. Rows are locked in device-id order, so groups on
// several servers never deadlock on each other.
//
// Order and keys: a player's writes are never in two groups in flight at
// once, and leave the queue in arrival order, so they apply in the order
// they came. A key seen twice in one group leaves the second copy for the
// next group, where it finds the key kept and is answered from it; writes
// with one key on two servers meet at the row lock, so either way a key
// applies once. Thread-safe; every call blocks until the database answered.

#include "server/Storage.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace verbora::server {

class PostgresConnection;

class PostgresStorage final : public Storage {
 public:
  // Connects `connections` times to `url` and applies pending migrations.
  // At most `groupsAtOnce` group commits are on their way at once (0: a
  // quarter of the connections, at least one); the other connections serve
  // reads meanwhile. Throws StorageError when the database cannot be reached.
  PostgresStorage(const std::string& url, int connections, int groupsAtOnce = 0);
  ~PostgresStorage() override;

  std::string_view kind() const override { return "postgresql"; }
  bool hasLocalReads() const override { return false; }
  std::optional<Account> findAccount(const std::string& deviceId) override;
  WriteResult write(const WriteRequest& request, const WriteRule& rule) override;
  std::int64_t forEachAccountSince(std::int64_t revision,
                                   const std::function<void(const Account&)>& visit) override;
  std::int64_t purgeIdempotencyKeys(std::int64_t createdBefore) override;

  // Write transactions committed so far (each holds one or more writes).
  std::uint64_t commits() const { return m_commits.load(std::memory_order_relaxed); }

  // Test hook: called before each group's COMMIT; when it returns true the
  // group ends in ROLLBACK instead, as a commit the database refused. An
  // empty function removes it. Set it before writing starts; tests only.
  void setCommitFailureHook(std::function<bool()> hook) { m_failCommit = std::move(hook); }

 private:
  class Lease;
  struct PendingWrite;
  struct Player;

  std::unique_ptr<PostgresConnection> connect();
  std::unique_ptr<PostgresConnection> acquire();
  void release(std::unique_ptr<PostgresConnection> connection);

  // Takes the writes the next group may hold off the queue and marks their
  // players busy; `m_mutex` held.
  std::vector<PendingWrite*> takeGroup();
  // Applies `group` in one transaction on `connection`; every write ends
  // answered, failed, or marked for another group. Never throws.
  void commitGroup(std::vector<PendingWrite*>& group, PostgresConnection& connection);
  // Puts the marked writes of `group` back at the head of the queue, ends
  // the others, frees the players; `m_mutex` held.
  void finishGroup(std::vector<PendingWrite*>& group);
  // Wakes one queued write to lead a group when one may start; `m_mutex` held.
  void kick();
  // Keeps `account` as this server last stored or read it; `m_mutex` held.
  void remember(const Account& account);

  std::string m_url;
  int m_groupLimit;
  std::mutex m_mutex;
  std::condition_variable m_released;  // readers wait here for a connection
  std::vector<std::unique_ptr<PostgresConnection>> m_idle;
  std::deque<PendingWrite*> m_queue;            // in arrival order
  std::unordered_set<std::string> m_busy;       // players in a group in flight
  std::unordered_map<std::string, Account> m_rows;    // remembered rows, by device id
  std::unordered_map<std::string, int> m_contended;   // players to read locked, groups left
  int m_groups = 0;                             // group commits in flight
  std::atomic<std::uint64_t> m_commits{0};
  std::function<bool()> m_failCommit;
};

}  // namespace verbora::server
