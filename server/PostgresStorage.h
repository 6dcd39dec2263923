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

#include "server/Storage.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace verbora::server {

class PostgresStorage final : public Storage {
 public:
  // Connects `connections` times to `url` and applies pending migrations.
  // Throws StorageError when the database cannot be reached.
  PostgresStorage(const std::string& url, int connections);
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
  std::optional<WriteResult> writeOptimistically(const WriteRequest& request, const WriteRule& rule,
                                                 bool& isRegistration);
  WriteResult writeLocked(const WriteRequest& request, const WriteRule& rule);
  struct Connection;  // a pqxx connection with the statements prepared
  std::unique_ptr<Connection> connect();
  std::unique_ptr<Connection> acquire();
  void release(std::unique_ptr<Connection> connection);

  std::string m_url;
  std::mutex m_mutex;
  std::condition_variable m_released;
  std::vector<std::unique_ptr<Connection>> m_idle;
};

}  // namespace verbora::server
