#pragma once
// Storage in PostgreSQL (libpqxx), for several servers sharing one database.
//
// A fixed pool of connections, each with the shared statements prepared; a
// call borrows one for its duration and waits when all are busy. Writes lock
// the account row (SELECT ... FOR UPDATE), so concurrent writes to one
// account queue in the database, and are retried when a unique key shows
// that another server registered the device or used the Idempotency-Key
// first. Thread-safe; every call blocks until the database has answered.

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
