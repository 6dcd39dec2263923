// A coin add through the server's storage path (read, rule, update, the
// Idempotency-Key kept atomically with it) against the bare loop it should
// cost no more than. Both run on one thread, so one database connection is
// in use at a time, on the same schema with the same durability settings
// (SQLite WAL with synchronous=FULL; the PostgreSQL that VERBORA_TEST_PG_URL
// names, as configured there). Each add keeps a fresh key. The bare loop,
// per add:
//   BEGIN [IMMEDIATE]
//   INSERT INTO idempotency_keys (...) VALUES ('bench', <fresh key>, 'fp', 200, '{}', 0)
//   UPDATE accounts SET total_stars = total_stars + 1 WHERE device_id = 'bench'
//   COMMIT
// The storage path, per add: on SQLite BEGIN IMMEDIATE, the key upsert, the
// account UPDATE ... RETURNING (the row comes from the account cache), COMMIT;
// on PostgreSQL the account SELECT and one statement that updates the
// account and keeps the key, each committing on its own. Totals are checked
// after each run; a mismatch fails the benchmark.
//
//   build/bin/bench_server                      SQLite (synchronous=full)
//   VERBORA_TEST_PG_URL=... build/bin/bench_server   also PostgreSQL

#include "server/AccountRules.h"
#include "server/PostgresStorage.h"
#include "server/Ranking.h"
#include "server/SqliteStorage.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <pqxx/pqxx>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace verbora::server {
namespace {

std::string freshSqlitePath() {
  static int counter = 0;
  auto folder =
      std::filesystem::temp_directory_path() / ("verbora-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  auto path = folder / ("db" + std::to_string(counter++) + ".sqlite3");
  std::filesystem::remove(path);
  return path.string();
}

WriteRule addOne(const std::string& device) {
  return [device](std::optional<Account>& account) -> WriteDecision {
    if (!account) {
      AccountUpdate update;
      update.deviceId = device;
      account = registerAccount(update, 0);
    }
    account->totalStars += 1;
    return {{200, R"({"status":"success","msg":"player updated"})"}, true};
  };
}

void runStoragePath(benchmark::State& state, Storage& storage) {
  storage.write({"bench", "", "", 0}, addOne("bench"));
  std::int64_t before = storage.findAccount("bench")->totalStars;
  std::int64_t n = 0;
  for (auto _ : state) {
    WriteRequest request{"bench", "key-" + std::to_string(n++), "fp", 1000};
    storage.write(request, addOne("bench"));
  }
  if (storage.findAccount("bench")->totalStars != before + n)
    state.SkipWithError("coin total does not match");
  state.SetItemsProcessed(n);
}

void BM_SqliteStoragePath(benchmark::State& state) {
  SqliteStorage storage(freshSqlitePath(), "full", 2);
  runStoragePath(state, storage);
}
BENCHMARK(BM_SqliteStoragePath)->UseRealTime();

void BM_SqliteBareLoop(benchmark::State& state) {
  // A separate database with the same schema and pragmas as the server's.
  std::string path = freshSqlitePath();
  { SqliteStorage schema(path, "full", 1); }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
  sqlite3_exec(
      db,
      "INSERT INTO accounts (revision, device_id, public_id, game_id, cust_id, game_title, "
      "current_league,"
      " league_1, league_2, league_3, league_4, total_stars, league_level, sticker_ids, "
      "avatar_name,"
      " current_avatar, avatar_ids, bombs, rockets, hints, diamonds, wins, losses, created_at, "
      "updated_at)"
      " VALUES "
      "(1,'bench','p1','','','',1,0,0,0,0,1000,1,'','User','avatar_1','avatar_1',2,2,2,1,0,0,0,0)",
      nullptr, nullptr, nullptr);
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     "UPDATE accounts SET total_stars = total_stars + 1 WHERE device_id = 'bench'",
                     -1, &update, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO idempotency_keys (device_id, idempotency_key, fingerprint, "
                     "status, body, created_at)"
                     " VALUES ('bench', ?1, 'fp', 200, '{}', 0)",
                     -1, &insert, nullptr);
  std::int64_t n = 0;
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::string key = "key-" + std::to_string(n++);
    sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    sqlite3_step(update);
    sqlite3_reset(update);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "SELECT total_stars FROM accounts WHERE device_id = 'bench'", -1, &check,
                     nullptr);
  sqlite3_step(check);
  if (sqlite3_column_int64(check, 0) != 1000 + n) state.SkipWithError("coin total does not match");
  sqlite3_finalize(check);
  sqlite3_finalize(update);
  sqlite3_finalize(insert);
  sqlite3_close(db);
  state.SetItemsProcessed(n);
}
BENCHMARK(BM_SqliteBareLoop)->UseRealTime();

// The same two with eight clients at once, as the server's eight workers
// write: the storage path through its one writer connection (writes that
// arrive during a commit share the next one), the bare loop on eight
// connections of its own, each waiting for SQLite's write lock with a busy
// timeout. Each client adds to its own device with a fresh key per add.
constexpr int kClients = 8;

void BM_SqliteStoragePathConcurrent(benchmark::State& state) {
  static std::unique_ptr<SqliteStorage> storage;
  const std::string device = "bench-" + std::to_string(state.thread_index());
  if (state.thread_index() == 0)
    storage = std::make_unique<SqliteStorage>(freshSqlitePath(), "full", 2);
  std::int64_t n = 0;
  for (auto _ : state) {
    WriteRequest request{device, "key-" + std::to_string(n++), "fp", 1000};
    storage->write(request, addOne(device));
  }
  state.SetItemsProcessed(n);
}
BENCHMARK(BM_SqliteStoragePathConcurrent)->Threads(kClients)->UseRealTime();

void BM_SqliteBareLoopConcurrent(benchmark::State& state) {
  static std::string path;
  if (state.thread_index() == 0) {
    path = freshSqlitePath();
    SqliteStorage schema(path, "full", 1);
  }
  // Each thread opens its connection inside its first iteration, after
  // thread 0 has made the schema.
  sqlite3* db = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* insert = nullptr;
  const std::string device = "bench-" + std::to_string(state.thread_index());
  std::int64_t n = 0;
  for (auto _ : state) {
    if (!db) {
      sqlite3_open(path.c_str(), &db);
      sqlite3_busy_timeout(db, 10000);
      sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr,
                   nullptr);
      std::string row =
          "INSERT INTO accounts (revision, device_id, public_id, game_id, cust_id, game_title, "
          "current_league,"
          " league_1, league_2, league_3, league_4, total_stars, league_level, sticker_ids, "
          "avatar_name,"
          " current_avatar, avatar_ids, bombs, rockets, hints, diamonds, wins, losses, created_at, "
          "updated_at)"
          " VALUES (" +
          std::to_string(state.thread_index() + 1) + ",'" + device + "','p" + device +
          "','','','',1,0,0,0,0,1000,1,'','User','avatar_1','avatar_1',2,2,2,1,0,0,0,0)";
      sqlite3_exec(db, row.c_str(), nullptr, nullptr, nullptr);
      sqlite3_prepare_v2(
          db,
          ("UPDATE accounts SET total_stars = total_stars + 1 WHERE device_id = '" + device + "'")
              .c_str(),
          -1, &update, nullptr);
      sqlite3_prepare_v2(db,
                         ("INSERT INTO idempotency_keys (device_id, idempotency_key, fingerprint, "
                          "status, body, created_at)"
                          " VALUES ('" +
                          device + "', ?1, 'fp', 200, '{}', 0)")
                             .c_str(),
                         -1, &insert, nullptr);
    }
    // The busy timeout covers most waits for the write lock; what still
    // comes back busy is retried, so the loop never gives up an add.
    int begun;
    while ((begun = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) ==
           SQLITE_BUSY) {
    }
    std::string key = "key-" + std::to_string(n++);
    sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    sqlite3_step(update);
    sqlite3_reset(update);
    int committed;
    while ((committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)) == SQLITE_BUSY) {
    }
    if (begun != SQLITE_OK || committed != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
  }
  sqlite3_finalize(update);
  sqlite3_finalize(insert);
  sqlite3_close(db);
  state.SetItemsProcessed(n);
}
BENCHMARK(BM_SqliteBareLoopConcurrent)->Threads(kClients)->Threads(64)->UseRealTime();

// PostgreSQL: one database per benchmark on the server VERBORA_TEST_PG_URL names.
struct PostgresFixture {
  std::string admin, name, url;
  explicit PostgresFixture(const char* label) {
    const char* env = std::getenv("VERBORA_TEST_PG_URL");
    if (!env) return;
    admin = env;
    name = std::string("verbora_bench_") + label + "_" + std::to_string(getpid());
    pqxx::connection connection(admin);
    pqxx::nontransaction work(connection);
    work.exec("DROP DATABASE IF EXISTS " + work.quote_name(name));
    work.exec("CREATE DATABASE " + work.quote_name(name));
    url = admin.substr(0, admin.rfind('/')) + "/" + name;
  }
  ~PostgresFixture() {
    if (name.empty()) return;
    pqxx::connection connection(admin);
    pqxx::nontransaction work(connection);
    work.exec("DROP DATABASE IF EXISTS " + work.quote_name(name) + " WITH (FORCE)");
  }
};

void BM_PostgresStoragePath(benchmark::State& state) {
  PostgresFixture database("path");
  if (database.url.empty()) {
    state.SkipWithError("VERBORA_TEST_PG_URL not set");
    return;
  }
  PostgresStorage storage(database.url, 2);
  runStoragePath(state, storage);
}
BENCHMARK(BM_PostgresStoragePath)->UseRealTime();

void BM_PostgresBareLoop(benchmark::State& state) {
  PostgresFixture database("bare");
  if (database.url.empty()) {
    state.SkipWithError("VERBORA_TEST_PG_URL not set");
    return;
  }
  { PostgresStorage schema(database.url, 1); }
  pqxx::connection connection(database.url);
  {
    pqxx::work setup(connection);
    setup.exec(
        "INSERT INTO accounts (revision, device_id, public_id, game_id, cust_id, game_title, "
        "current_league,"
        " league_1, league_2, league_3, league_4, total_stars, league_level, sticker_ids, "
        "avatar_name,"
        " current_avatar, avatar_ids, bombs, rockets, hints, diamonds, wins, losses, created_at, "
        "updated_at)"
        " VALUES "
        "(1,'bench','p1','','','',1,0,0,0,0,1000,1,'','User','avatar_1','avatar_1',2,2,2,1,0,0,0,"
        "0)");
    setup.commit();
  }
  connection.prepare("update",
                     "UPDATE accounts SET total_stars = total_stars + 1 WHERE device_id = 'bench'");
  connection.prepare("insert",
                     "INSERT INTO idempotency_keys (device_id, idempotency_key, fingerprint, "
                     "status, body, created_at)"
                     " VALUES ('bench', $1, 'fp', 200, '{}', 0)");
  std::int64_t n = 0;
  for (auto _ : state) {
    pqxx::work transaction(connection);
    transaction.exec_prepared("insert", "key-" + std::to_string(n++));
    transaction.exec_prepared("update");
    transaction.commit();
  }
  pqxx::work check(connection);
  if (check.exec("SELECT total_stars FROM accounts WHERE device_id = 'bench'")[0][0]
          .as<std::int64_t>() != 1000 + n) {
    state.SkipWithError("coin total does not match");
  }
  state.SetItemsProcessed(n);
}
BENCHMARK(BM_PostgresBareLoop)->UseRealTime();

// The leaderboard's in-memory part with a million players: top 100 of the
// overall and the league ranking plus one player's rank in each.
void BM_RankingMillionPlayers(benchmark::State& state) {
  static Ranking* ranking = [] {
    auto* made = new Ranking();
    std::mt19937_64 random(5);
    for (std::int64_t id = 1; id <= 1'000'000; ++id) {
      Account account;
      account.id = id;
      account.revision = id;
      account.currentLeague = static_cast<std::int64_t>(random() % 4) + 1;
      account.leaguePoints[account.currentLeague - 1] = static_cast<std::int64_t>(random() % 5000);
      account.publicId = "p" + std::to_string(id);
      made->update(account);
    }
    return made;
  }();
  std::mt19937_64 random(9);
  for (auto _ : state) {
    std::int64_t id = static_cast<std::int64_t>(random() % 1'000'000) + 1;
    benchmark::DoNotOptimize(ranking->overall(100, id));
    benchmark::DoNotOptimize(ranking->league(2, 100, id));
  }
}
BENCHMARK(BM_RankingMillionPlayers);

}  // namespace
}  // namespace verbora::server
