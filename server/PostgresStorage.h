#pragma once
// Storage in PostgreSQL (libpqxx), for several servers sharing one database.
//
// A fixed pool of connections, each with the shared statements prepared; a
// call borrows one for its duration and waits when all are busy.
//
// A write to a known account is optimistic: it reads the row, decides, and
// applies the change in one statement that commits on its own, keeps the
// answer under the Idempotency-Key, and changes nothing when the key is
// already live or the row's revision moved on meanwhile (another server, a
// concurrent request); then it decides again. After a few such turns, and
// for registrations, it falls back to a transaction that locks the row
// (SELECT ... FOR UPDATE) so that writes to one account queue in the
// database. A registration that loses the race for its device id is
// retried. Thread-safe; every call blocks until the database has answered.
//
// Writes to one device from this server take turns before they borrow a
// connection: two at once would both read the same revision, and the second
// would wait for the first one's commit (its disk flush) only to find the row
// moved on and start again. Taking turns here costs that one wait and no
// lost round; optimism then only meets writes from other servers. The writes
// that queued for a device while its turn was taken go together: their rules
// run one after another on the row, and one statement stores the final row
// and every answer under its key, so they share one commit (each is answered
// only after it). A refusal is decided again after them, on a fresh read;
// a live key among them sends them all one by one. The turn
// also remembers the row as this server last wrote or read it, so the next
// write to that device decides on it without reading first: one statement
// per coin add. The revision check of that statement catches a row another
// server changed meanwhile (the write then reads it and decides again), and
// a refusal is only ever given on a row just read.

#include "server/Storage.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace verbora::server {

class PostgresStorage final : public Storage {
 public:
  // Connects `connections` times to `url` and applies pending migrations.
  // A statement that runs longer than `statementTimeoutMs` (0: no limit) is
  // cancelled and its call throws StorageError, so a row held by a stuck
  // session fails the writes behind it instead of tying up the workers.
  // Throws StorageError when the database cannot be reached.
  PostgresStorage(const std::string& url, int connections, int statementTimeoutMs = 10000);
  ~PostgresStorage() override;

  std::string_view kind() const override { return "postgresql"; }
  bool hasLocalReads() const override { return false; }
  std::optional<Account> findAccount(const std::string& deviceId) override;
  WriteResult write(const WriteRequest& request, const WriteRule& rule) override;
  std::int64_t forEachAccountSince(std::int64_t revision,
                                   const std::function<void(const Account&)>& visit) override;
  std::int64_t purgeIdempotencyKeys(std::int64_t createdBefore) override;

 private:
  class Lease;
  // Nothing when the row changed between the read and the update, or when
  // the device is unknown (then `isRegistration` is set).
  struct DeviceTurn;
  struct PendingWrite;
  static constexpr std::size_t kBatchLimit = 64;
  std::vector<PendingWrite*> takeBatch(DeviceTurn& turn, const std::string& deviceId);
  void writeBatch(std::vector<PendingWrite*>& batch, DeviceTurn& turn);
  // Applies the batch's writes that its rules accept in one statement and
  // answers them; the others are left unanswered.
  void writeTogether(std::vector<PendingWrite*>& batch, DeviceTurn& turn);
  WriteResult writeOne(const WriteRequest& request, const WriteRule& rule, DeviceTurn& turn);
  std::optional<WriteResult> writeOptimistically(const WriteRequest& request, const WriteRule& rule,
                                                 DeviceTurn& turn, bool& isRegistration);
  WriteResult writeLocked(const WriteRequest& request, const WriteRule& rule);
  struct Connection;  // a pqxx connection with the statements prepared
  std::unique_ptr<Connection> connect();
  std::unique_ptr<Connection> acquire();
  void release(std::unique_ptr<Connection> connection);

  // The turn of writes whose device ids hash to one slot (a few unrelated
  // devices may share one; with far more slots than connections that is rare).
  DeviceTurn& deviceTurn(const std::string& deviceId);

  std::string m_url;
  int m_statementTimeoutMs;
  std::unique_ptr<DeviceTurn[]> m_deviceTurns;
  std::mutex m_mutex;
  std::condition_variable m_released;
  std::vector<std::unique_ptr<Connection>> m_idle;
};

}  // namespace verbora::server
