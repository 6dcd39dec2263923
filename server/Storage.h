#pragma once
// The server's storage: accounts and the answers kept for Idempotency-Key.
//
// One interface, two implementations on the same schema (Schema.h):
// SqliteStorage, the default (one WAL file in the data folder), and
// PostgresStorage for several servers on one database. Every call is
// blocking and thread-safe; the HTTP layer runs them on its worker pool,
// never on an I/O thread. A call that fails throws StorageError.

#include "server/Account.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace verbora::server {

struct Settings;

struct StorageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An HTTP answer as it is sent and as it is kept for a repeated key.
struct StoredAnswer {
  int status = 200;
  std::string body;
};

struct WriteRequest {
  std::string deviceId;
  std::string idempotencyKey;  // empty: the request carried none
  std::string fingerprint;     // route and body; a key reused for another request is refused
  std::int64_t now = 0;        // seconds since 1970
  std::int64_t keyLifetime = 24 * 3600;  // seconds a kept answer is honoured
};

// What a write rule decided inside the transaction: the answer, and whether
// the (possibly new) account is to be stored.
struct WriteDecision {
  StoredAnswer answer;
  bool store = false;
};

// Decides a write given the stored account (empty for an unknown device) and
// changes it in place. It may run more than once (when the row changed
// before the decision could be applied) and before the Idempotency-Key has
// been looked at (a replay then discards its decision), so it must have no
// other effects.
using WriteRule = std::function<WriteDecision(std::optional<Account>& account)>;

struct WriteResult {
  StoredAnswer answer;
  bool replayed = false;           // the answer kept for this Idempotency-Key
  std::optional<Account> written;  // the account as stored, with id and revision
};

class Storage {
 public:
  virtual ~Storage() = default;

  // "sqlite" or "postgresql", for logs and /healthz.
  virtual std::string_view kind() const = 0;

  // True when reads are answered from a local file without network waits,
  // so an I/O thread may run them itself instead of handing them to a worker.
  virtual bool hasLocalReads() const = 0;

  // The account of `deviceId`, if the device is registered.
  virtual std::optional<Account> findAccount(const std::string& deviceId) = 0;

  // Applies `rule` in one transaction together with keeping its answer under
  // the request's Idempotency-Key; a key seen before within its lifetime
  // returns the kept answer and applies nothing.
  virtual WriteResult write(const WriteRequest& request, const WriteRule& rule) = 0;

  // Calls `visit` for every account whose revision is above `revision`;
  // returns the highest revision seen (or `revision` when none).
  virtual std::int64_t forEachAccountSince(std::int64_t revision,
                                           const std::function<void(const Account&)>& visit) = 0;

  // Forgets the answers of keys created before `createdBefore`; returns how many.
  virtual std::int64_t purgeIdempotencyKeys(std::int64_t createdBefore) = 0;
};

// Opens the storage the settings name (PostgreSQL for a postgresql:// URL,
// else SQLite in the data folder) and applies pending migrations.
std::unique_ptr<Storage> openStorage(const Settings& settings);

}  // namespace verbora::server
