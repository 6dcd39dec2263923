// The peer of the server's keyed coin add: a bare insert+update loop on the
// server's own schema, with the same durability, over the same number of
// connections. Each connection is a thread; per add, in one transaction, it
// keeps a fresh key row and adds one coin to a random one of --devices
// devices (default: as many as there are connections), as the load scripts'
// wrk requests do (on SQLite
// the threads share the one writer connection, see sqliteLoop):
//
//   BEGIN [IMMEDIATE]
//   INSERT INTO idempotency_keys (...) VALUES (<device>, <fresh key>, 'fp', 200, '{}', 0)
//   UPDATE accounts SET total_stars = total_stars + 1 WHERE device_id = <device>
//   COMMIT
//
// That is the least any keyed add must write, so the server's figure over
// this one is the cost of everything else it does (HTTP, rules, the cache).
// SQLite runs in WAL with synchronous=FULL, as the server does; PostgreSQL
// runs as the server named by the URL is configured (its fsync is printed).
//
//   bare_coin_loop --sqlite FILE --connections 64 --seconds 5
//   bare_coin_loop --pg URL      --connections 64 --seconds 5 [--devices 6400]
//
// With --storage 1 the same threads add through the server's own storage
// (Storage::write with a fresh key per add, the connections as its pool)
// instead of the bare statements: the storage's share of the server's
// figure, without HTTP and the hand-off to workers.
//
// Prints one line: adds, adds/s, CPU microseconds per add (this process),
// and whether the totals match the adds counted.

#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <pqxx/pqxx>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kAccountInsert =
    "INSERT INTO accounts (revision, device_id, public_id, game_id, cust_id, game_title, "
    "current_league,"
    " league_1, league_2, league_3, league_4, total_stars, league_level, sticker_ids, avatar_name,"
    " current_avatar, avatar_ids, bombs, rockets, hints, diamonds, wins, losses, created_at, "
    "updated_at)"
    " VALUES ($1,$2,$3,'','','',1,0,0,0,0,1000,1,'','User','avatar_1','avatar_1',2,2,2,1,0,0,0,0)";

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string device(int connection) { return "bare-" + std::to_string(connection); }

// SQLite has one writer at a time: connections of their own would only meet
// at the file lock and sleep in its busy handler, so the threads share one
// connection behind a lock (as the server's workers share its writer), with
// the server's pragmas; each add is its own transaction and commit.
struct SqliteWriter {
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* update = nullptr;
  std::mutex lock;
  bool open(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      return false;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr,
                 nullptr);
    return sqlite3_prepare_v2(db,
                              "INSERT INTO idempotency_keys (device_id, idempotency_key, "
                              "fingerprint, status, body,"
                              " created_at) VALUES (?1, ?2, 'fp', 200, '{}', 0)",
                              -1, &insert, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(
               db, "UPDATE accounts SET total_stars = total_stars + 1 WHERE device_id = ?1", -1,
               &update, nullptr) == SQLITE_OK;
  }
  ~SqliteWriter() {
    sqlite3_finalize(insert);
    sqlite3_finalize(update);
    sqlite3_close(db);
  }
};

long long sqliteLoop(SqliteWriter& writer, int connection, int devices, Clock::time_point until,
                     bool& ok) {
  std::mt19937 random(unsigned(connection) + 1);
  long long adds = 0;
  while (Clock::now() < until) {
    std::string name = device(int(random() % unsigned(devices)));
    std::string key = "k-" + std::to_string(connection) + "-" + std::to_string(adds);
    std::lock_guard hold(writer.lock);
    if (sqlite3_exec(writer.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      ok = false;
      break;
    }
    sqlite3_bind_text(writer.insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(writer.insert, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(writer.update, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    bool done =
        sqlite3_step(writer.insert) == SQLITE_DONE && sqlite3_step(writer.update) == SQLITE_DONE;
    sqlite3_reset(writer.insert);
    sqlite3_reset(writer.update);
    if (done && sqlite3_exec(writer.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
      ++adds;
    } else {
      sqlite3_exec(writer.db, "ROLLBACK", nullptr, nullptr, nullptr);
      ok = false;
      break;
    }
  }
  return adds;
}

long long postgresLoop(const std::string& url, int connection, int devices, Clock::time_point until,
                       bool& ok) {
  try {
    pqxx::connection db(url);
    db.prepare("insert",
               "INSERT INTO idempotency_keys (device_id, idempotency_key, fingerprint, status, "
               "body, created_at)"
               " VALUES ($1, $2, 'fp', 200, '{}', 0)");
    db.prepare("update", "UPDATE accounts SET total_stars = total_stars + 1 WHERE device_id = $1");
    std::mt19937 random(unsigned(connection) + 1);
    long long adds = 0;
    while (Clock::now() < until) {
      std::string name = device(int(random() % unsigned(devices)));
      pqxx::work transaction(db);
      transaction.exec_prepared("insert", name,
                                "k-" + std::to_string(connection) + "-" + std::to_string(adds));
      transaction.exec_prepared("update", name);
      transaction.commit();
      ++adds;
    }
    return adds;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bare_coin_loop: %s\n", e.what());
    ok = false;
    return 0;
  }
}

long long storageLoop(verbora::server::Storage& storage, int connection, int devices,
                      Clock::time_point until, bool& ok) {
  std::mt19937 random(unsigned(connection) + 1);
  long long adds = 0;
  try {
    while (Clock::now() < until) {
      verbora::server::WriteRequest request{
          device(int(random() % unsigned(devices))),
          "s-" + std::to_string(connection) + "-" + std::to_string(adds), "fp", 1000};
      verbora::server::WriteResult result =
          storage.write(request, [](std::optional<verbora::server::Account>& account) {
            verbora::server::WriteDecision decision;
            if (!account) return decision;
            account->totalStars += 1;
            decision.answer = {200, "{}"};
            decision.store = true;
            return decision;
          });
      if (!result.written || result.replayed) {
        ok = false;
        break;
      }
      ++adds;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bare_coin_loop: %s\n", e.what());
    ok = false;
  }
  return adds;
}

long long totalAdded(bool sqlite, const std::string& where, int connections) {
  long long total = 0;
  if (sqlite) {
    sqlite3* db = nullptr;
    sqlite3_open(where.c_str(), &db);
    sqlite3_stmt* sum = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT COALESCE(SUM(total_stars - 1000), 0) FROM accounts WHERE device_id LIKE 'bare-%'",
        -1, &sum, nullptr);
    if (sqlite3_step(sum) == SQLITE_ROW) total = sqlite3_column_int64(sum, 0);
    sqlite3_finalize(sum);
    sqlite3_close(db);
  } else {
    pqxx::connection db(where);
    pqxx::work read(db);
    total = read.exec(
                    "SELECT COALESCE(SUM(total_stars - 1000), 0) FROM accounts WHERE device_id "
                    "LIKE 'bare-%'")[0][0]
                .as<long long>();
  }
  (void)connections;
  return total;
}

int usage() {
  std::fprintf(stderr,
               "usage: bare_coin_loop (--sqlite FILE | --pg URL) [--connections N] [--seconds S] "
               "[--devices N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sqlitePath, pgUrl;
  int connections = 64;
  int devices = 0;  // 0: one per connection
  double seconds = 5;
  bool throughStorage = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view arg = argv[i];
    if (arg == "--sqlite")
      sqlitePath = argv[i + 1];
    else if (arg == "--pg")
      pgUrl = argv[i + 1];
    else if (arg == "--connections")
      connections = std::atoi(argv[i + 1]);
    else if (arg == "--devices")
      devices = std::atoi(argv[i + 1]);
    else if (arg == "--seconds")
      seconds = std::atof(argv[i + 1]);
    else if (arg == "--storage")
      throughStorage = std::string_view(argv[i + 1]) == "1";
    else
      return usage();
  }
  bool sqlite = !sqlitePath.empty();
  if (devices == 0) devices = connections;
  if (sqlite == !pgUrl.empty() || connections < 1 || connections > 1024 || devices < 1 ||
      devices > 1000000 || !(seconds > 0 && seconds <= 600)) {
    return usage();
  }
  const std::string& where = sqlite ? sqlitePath : pgUrl;
  std::string fsync = "n/a";
  try {
    // The server's own schema, then one account per device.
    if (sqlite) {
      verbora::server::SqliteStorage schema(sqlitePath, "full", 1);
    } else {
      verbora::server::PostgresStorage schema(pgUrl, 1);
    }
    if (sqlite) {
      sqlite3* db = nullptr;
      sqlite3_open(sqlitePath.c_str(), &db);
      sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
      for (int c = 0; c < devices; ++c) {
        std::string row = std::string(kAccountInsert);
        sqlite3_stmt* insert = nullptr;
        // SQLite takes $N parameters too.
        sqlite3_prepare_v2(db, row.c_str(), -1, &insert, nullptr);
        sqlite3_bind_int64(insert, 1, 1000000 + c);
        sqlite3_bind_text(insert, 2, device(c).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, ("pb" + std::to_string(c)).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_finalize(insert);
      }
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
    } else {
      pqxx::connection db(pgUrl);
      pqxx::work setup(db);
      for (int c = 0; c < devices; ++c) {
        setup.exec_params(kAccountInsert, 1000000 + c, device(c), "pb" + std::to_string(c));
      }
      fsync = setup.exec("SHOW fsync")[0][0].as<std::string>();
      setup.commit();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bare_coin_loop: set-up failed: %s\n", e.what());
    return 1;
  }

  SqliteWriter writer;
  if (sqlite && !writer.open(sqlitePath)) {
    std::fprintf(stderr, "bare_coin_loop: cannot open %s\n", sqlitePath.c_str());
    return 1;
  }
  std::unique_ptr<verbora::server::Storage> storage;
  if (throughStorage) {
    if (sqlite) {
      storage = std::make_unique<verbora::server::SqliteStorage>(sqlitePath, "full", connections);
    } else {
      storage = std::make_unique<verbora::server::PostgresStorage>(pgUrl, connections);
    }
  }
  std::vector<long long> adds(std::size_t(connections), 0);
  std::vector<char> fine(std::size_t(connections), 1);
  double cpuBefore = cpuSeconds();
  auto start = Clock::now();
  auto until =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  {
    std::vector<std::jthread> threads;
    for (int c = 0; c < connections; ++c) {
      threads.emplace_back([&, c] {
        bool ok = true;
        adds[std::size_t(c)] = storage  ? storageLoop(*storage, c, devices, until, ok)
                               : sqlite ? sqliteLoop(writer, c, devices, until, ok)
                                        : postgresLoop(where, c, devices, until, ok);
        fine[std::size_t(c)] = ok;
      });
    }
  }
  double wall = std::chrono::duration<double>(Clock::now() - start).count();
  double cpu = cpuSeconds() - cpuBefore;
  long long counted = 0;
  bool ok = true;
  for (int c = 0; c < connections; ++c) {
    counted += adds[std::size_t(c)];
    ok = ok && fine[std::size_t(c)];
  }
  long long applied = totalAdded(sqlite, where, connections);
  std::printf(
      "%s %s connections=%d devices=%d fsync=%s adds=%lld adds_per_s=%.0f cpu_us_per_add=%.1f "
      "totals=%s\n",
      storage ? "storage path" : "bare loop", sqlite ? "sqlite" : "postgres", connections, devices,
      fsync.c_str(), counted, counted / wall, counted ? cpu * 1e6 / double(counted) : 0.0,
      ok && applied == counted ? "match" : "MISMATCH");
  return ok && applied == counted ? 0 : 1;
}
