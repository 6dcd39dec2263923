// The storage layer alone, on SQLite and (when VERBORA_TEST_PG_URL is set)
// on PostgreSQL: atomic running totals under concurrency, Idempotency-Key
// bookkeeping, migrations on reopen and the revision scan.

#include "server/AccountRules.h"
#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"
#include "tests/server/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <pqxx/pqxx>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <thread>

namespace verbora::server::test {
namespace {

class StorageTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "postgresql") {
      m_database = std::make_unique<PostgresDatabase>();
      if (m_database->url().empty())
        GTEST_SKIP() << "VERBORA_TEST_PG_URL is not set; PostgreSQL tests skipped";
    }
    m_storage = open();
  }

  std::unique_ptr<Storage> open() {
    if (m_database) return std::make_unique<PostgresStorage>(m_database->url(), 4);
    return std::make_unique<SqliteStorage>(m_folder.path() + "/db.sqlite3", "normal", 4);
  }

  // Adds `coins` to `device`, registering it first if needed.
  WriteResult add(const std::string& device, int coins, const std::string& key = "",
                  std::int64_t now = 1000) {
    WriteRequest request{device, key, "add " + std::to_string(coins), now};
    return m_storage->write(request, [&](std::optional<Account>& account) -> WriteDecision {
      if (!account) {
        AccountUpdate update;
        update.deviceId = device;
        account = registerAccount(update, now);
      }
      account->totalStars += coins;
      return {{200, "{\"added\":" + std::to_string(coins) + "}"}, true};
    });
  }

  TempFolder m_folder;
  std::unique_ptr<PostgresDatabase> m_database;
  std::unique_ptr<Storage> m_storage;
};

TEST_P(StorageTest, ConcurrentAddsToOneAccountAreAllKept) {
  add("shared", 0);
  constexpr int kThreads = 8, kEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) add("shared", 1);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(m_storage->findAccount("shared")->totalStars, 1000 + kThreads * kEach);
}

TEST_P(StorageTest, AWriteFromAnotherWriterIsBuiltOnNotOverwritten) {
  // Writes start from the row this storage last saw (its cache, on SQLite);
  // a change made meanwhile through another connection must survive.
  add("moved", 5);
  {
    std::unique_ptr<Storage> other = open();
    WriteRequest request{"moved", "", "elsewhere", 1000};
    other->write(request, [](std::optional<Account>& account) -> WriteDecision {
      account->totalStars += 7;
      return {{200, "{}"}, true};
    });
  }
  WriteResult result = add("moved", 1);
  ASSERT_TRUE(result.written);
  EXPECT_EQ(result.written->totalStars, 1000 + 5 + 7 + 1);
  EXPECT_EQ(m_storage->findAccount("moved")->totalStars, 1000 + 5 + 7 + 1);
}

TEST_P(StorageTest, ARefusalIsDecidedOnTheRowAsStoredNotAsLastSeen) {
  // This storage last saw 1,000 coins; another writer has since added 5,000.
  // A spend of 5,500 is refused on the row last seen but not on the stored
  // one, and the stored one decides.
  add("spender", 0);
  {
    std::unique_ptr<Storage> other = open();
    WriteRequest request{"spender", "", "elsewhere", 1000};
    other->write(request, [](std::optional<Account>& account) -> WriteDecision {
      account->totalStars += 5000;
      return {{200, "{}"}, true};
    });
  }
  WriteRequest spend{"spender", "spend-key", "spend", 1000};
  WriteResult result =
      m_storage->write(spend, [](std::optional<Account>& account) -> WriteDecision {
        if (account->totalStars < 5500) return {{409, "short"}, false};
        account->totalStars -= 5500;
        return {{200, "spent"}, true};
      });
  EXPECT_EQ(result.answer.status, 200);
  EXPECT_EQ(m_storage->findAccount("spender")->totalStars, 1000 + 5000 - 5500);
}

TEST_P(StorageTest, ConcurrentRegistrationsOfOneDeviceMakeOneAccount) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) threads.emplace_back([&] { add("newcomer", 1); });
  for (auto& thread : threads) thread.join();
  int rows = 0;
  m_storage->forEachAccountSince(
      0, [&](const Account& account) { rows += account.deviceId == "newcomer"; });
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(m_storage->findAccount("newcomer")->totalStars, 1006);
}

TEST_P(StorageTest, AKeyAppliesOnceEvenWhenResentConcurrently) {
  add("keyed", 0);
  std::atomic<int> replayed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&] {
      WriteResult result = add("keyed", 5, "same-key");
      EXPECT_EQ(result.answer.body, "{\"added\":5}");
      replayed += result.replayed;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(replayed, 5);
  EXPECT_EQ(m_storage->findAccount("keyed")->totalStars, 1005);
  // The same key on another device is another request.
  add("other", 0);
  EXPECT_FALSE(add("other", 5, "same-key").replayed);
}

// Writes that queue behind one account's write in progress are applied
// together where the backend can: as if one after another (a spend decided on
// the coins before it), each key applied once, and every kept answer, with
// quotes and backslashes in keys and bodies, read back as it was given.
TEST_P(StorageTest, WritesQueuedBehindOneApplyAsIfOneAfterAnother) {
  add("queue", 0);
  auto write = [&](const std::string& key, const std::string& fingerprint, int coins,
                   const std::string& body) {
    WriteRequest request{"queue", key, fingerprint, 1000};
    return m_storage->write(request, [=](std::optional<Account>& account) -> WriteDecision {
      if (coins < 0 && account->totalStars < -coins) return {{409, "{\"short\":true}"}, false};
      account->totalStars += coins;
      return {{200, body}, true};
    });
  };
  auto keyOf = [](int i) { return "k\"\\,{" + std::to_string(i) + "}"; };
  auto bodyOf = [](int i) {
    return "{\"said\":\"a \\\"quote\\\" and \\\\ slash\",\"i\":" + std::to_string(i) + "}";
  };

  // The first write holds the account (its rule waits) while the others queue.
  std::atomic<bool> entered{false}, release{false};
  std::thread first([&] {
    WriteRequest request{"queue", "first", "first", 1000};
    m_storage->write(request, [&](std::optional<Account>& account) -> WriteDecision {
      entered = true;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      account->totalStars += 1;
      return {{200, "{}"}, true};
    });
  });
  while (!entered) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  struct Case {
    std::string key, fingerprint;
    int coins;
    std::string body;
    int status;
  };
  std::vector<Case> cases;
  for (int i = 0; i < 6; ++i) cases.push_back({keyOf(i), "add", 10, bodyOf(i), 200});
  cases.push_back({keyOf(0), "add", 10, bodyOf(0), 200});  // resent twice while queued
  cases.push_back({keyOf(0), "add", 10, bodyOf(0), 200});
  cases.push_back({"spend-all", "spend", -2000, "{}", 409});  // more than there can be
  cases.push_back({"spend-some", "spend", -500, "{\"spent\":500}", 200});
  cases.push_back({"", "plain", 1, "{\"plain\":1}", 200});
  cases.push_back({"", "plain", 1, "{\"plain\":1}", 200});

  std::vector<WriteResult> results(cases.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    threads.emplace_back([&, i] {
      const Case& c = cases[i];
      results[i] = write(c.key, c.fingerprint, c.coins, c.body);
    });
  }
  // Give the queued writes time to arrive; the outcome must not depend on it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  release = true;
  first.join();
  for (auto& thread : threads) thread.join();

  int replayed = 0;
  std::map<std::int64_t, int> writesPerRevision;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    EXPECT_EQ(results[i].answer.status, cases[i].status);
    if (cases[i].status == 200) {
      EXPECT_EQ(results[i].answer.body, cases[i].body);
    }
    replayed += results[i].replayed;
    if (results[i].written && !results[i].replayed)
      ++writesPerRevision[results[i].written->revision];
  }
  EXPECT_EQ(replayed, 2) << "the resends answer from the key";
  EXPECT_EQ(m_storage->findAccount("queue")->totalStars, 1000 + 1 + 60 - 500 + 2);

  // The answers as kept: read back per key, and a key reused for another
  // request is refused.
  for (int i = 0; i < 6; ++i) {
    WriteResult again = write(keyOf(i), "add", 10, "{\"new\":1}");
    EXPECT_TRUE(again.replayed) << keyOf(i);
    EXPECT_EQ(again.answer.body, bodyOf(i));
  }
  EXPECT_EQ(write(keyOf(1), "another request", 10, "{}").answer.status, 422);
  EXPECT_EQ(m_storage->findAccount("queue")->totalStars, 1000 + 1 + 60 - 500 + 2);

  if (GetParam() == "postgresql") {
    int shared = 0;
    for (const auto& [revision, writes] : writesPerRevision) shared = std::max(shared, writes);
    EXPECT_GE(shared, 2) << "the writes queued behind the first share one statement";
  }
}

// Keyed adds over several players that queue behind a held write per
// player, each sent twice at once, with one add whose rule fails and one the
// database refuses (a negative balance breaks the schema's check): every
// other add applies exactly once, its copy answers from the key, and only
// the two faulty adds fail, leaving their keys free.
TEST_P(StorageTest, QueuedKeyedAddsApplyOnceAndAFaultyOneFailsAlone) {
  constexpr int kPlayers = 4, kAdds = 24;
  constexpr int kRuleFails = 9, kDatabaseRefuses = 14;
  auto player = [](int i) { return "group-" + std::to_string(i % kPlayers); };
  for (int p = 0; p < kPlayers; ++p) add(player(p), 0);

  std::atomic<bool> release{false};
  std::atomic<int> held{0};
  std::vector<std::thread> holders;
  for (int p = 0; p < kPlayers; ++p) {
    holders.emplace_back([&, p] {
      WriteRequest request{player(p), "hold", "hold", 1000};
      m_storage->write(request, [&](std::optional<Account>& account) -> WriteDecision {
        if (held.fetch_add(1) < kPlayers) {
          while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        account->totalStars += 1;
        return {{200, "{}"}, true};
      });
    });
  }
  while (held < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  struct Outcome {
    bool failed = false;
    WriteResult result;
  };
  std::vector<Outcome> outcomes(2 * kAdds);
  std::vector<std::thread> threads;
  for (int copy = 0; copy < 2; ++copy) {
    for (int i = 0; i < kAdds; ++i) {
      threads.emplace_back([&, copy, i] {
        WriteRequest request{player(i), "key-" + std::to_string(i), "add", 1000};
        try {
          outcomes[copy * kAdds + i].result =
              m_storage->write(request, [i](std::optional<Account>& account) -> WriteDecision {
                if (i == kRuleFails) throw StorageError("this add fails");
                if (i == kDatabaseRefuses)
                  account->totalStars = -1;
                else
                  account->totalStars += 1;
                return {{200, "{\"added\":" + std::to_string(i) + "}"}, true};
              });
        } catch (const StorageError&) {
          outcomes[copy * kAdds + i].failed = true;
        }
      });
    }
  }
  // Give the adds time to queue; the outcome must not depend on it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  release = true;
  for (auto& thread : holders) thread.join();
  for (auto& thread : threads) thread.join();

  std::map<std::string, int> applied;
  for (int i = 0; i < kAdds; ++i) {
    SCOPED_TRACE("add " + std::to_string(i));
    const Outcome& first = outcomes[i];
    const Outcome& second = outcomes[kAdds + i];
    if (i == kRuleFails || i == kDatabaseRefuses) {
      EXPECT_TRUE(first.failed && second.failed) << "a faulty add is answered as failed";
      continue;
    }
    ASSERT_FALSE(first.failed || second.failed) << "a sound add failed with a faulty one";
    EXPECT_EQ(first.result.replayed + second.result.replayed, 1) << "applied exactly once";
    for (const Outcome* copy : {&first, &second}) {
      EXPECT_EQ(copy->result.answer.status, 200);
      EXPECT_EQ(copy->result.answer.body, "{\"added\":" + std::to_string(i) + "}");
    }
    ++applied[player(i)];
  }
  for (int p = 0; p < kPlayers; ++p) {
    EXPECT_EQ(m_storage->findAccount(player(p))->totalStars, 1000 + 1 + applied[player(p)])
        << player(p);
  }
  // The faulty adds kept nothing under their keys: sent again, they apply.
  for (int i : {kRuleFails, kDatabaseRefuses}) {
    WriteResult again = add(player(i), 1, "key-" + std::to_string(i));
    EXPECT_FALSE(again.replayed) << i;
  }
}

TEST_P(StorageTest, KeysExpireAndArePurged) {
  add("old", 0);
  add("old", 1, "k", 1000);
  const std::int64_t day = 24 * 3600;
  EXPECT_TRUE(add("old", 1, "k", 1000 + day - 1).replayed);
  EXPECT_FALSE(add("old", 1, "k", 1000 + day + 10).replayed) << "an expired key is a new request";
  EXPECT_EQ(m_storage->findAccount("old")->totalStars, 1002);
  EXPECT_EQ(m_storage->purgeIdempotencyKeys(1000 + day + 11), 1);
  EXPECT_EQ(m_storage->purgeIdempotencyKeys(1000 + day + 11), 0);
}

TEST_P(StorageTest, ARefusingRuleChangesNothing) {
  add("refused", 0);
  WriteRequest request{"refused", "r-key", "spend", 1000};
  WriteResult result =
      m_storage->write(request, [](std::optional<Account>& account) -> WriteDecision {
        account->totalStars = 0;  // changed in memory, but not to be stored
        return {{409, "no"}, false};
      });
  EXPECT_EQ(result.answer.status, 409);
  EXPECT_FALSE(result.written);
  EXPECT_EQ(m_storage->findAccount("refused")->totalStars, 1000);
}

TEST_P(StorageTest, ReopeningKeepsDataAndScansByRevision) {
  add("a", 1);
  add("b", 2);
  std::int64_t afterB = m_storage->findAccount("b")->revision;
  add("a", 3);
  m_storage.reset();
  m_storage = open();  // migrations already applied: must not fail or reset anything
  std::vector<std::string> changed;
  std::int64_t highest = m_storage->forEachAccountSince(
      afterB, [&](const Account& a) { changed.push_back(a.deviceId); });
  EXPECT_EQ(changed, std::vector<std::string>{"a"});
  EXPECT_EQ(highest, m_storage->findAccount("a")->revision);
  EXPECT_EQ(m_storage->findAccount("a")->totalStars, 1004);
  EXPECT_LT(m_storage->findAccount("a")->id, m_storage->findAccount("b")->id);
  EXPECT_NE(m_storage->findAccount("a")->publicId, m_storage->findAccount("b")->publicId);
}

// Writes that arrive while another is being applied share its successor's
// commit (one sync for all); a write that fails in the group fails alone,
// and everything answered is in the file after reopening.
TEST(SqliteStorageTest, ConcurrentWritesShareCommitsAndFailAlone) {
  TempFolder folder;
  const std::string path = folder.path() + "/db.sqlite3";
  constexpr int kWriters = 8;
  std::atomic<int> ok{0}, failed{0};
  std::uint64_t commits = 0;
  {
    SqliteStorage storage(path, "full", 2);
    std::atomic<bool> first{true};
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
      threads.emplace_back([&, w] {
        started++;
        while (started < kWriters) std::this_thread::yield();
        for (int i = 0; i < 20; ++i) {
          const std::string device = "device-" + std::to_string(w);
          WriteRequest request{device, "key-" + std::to_string(i), "fp", 1000};
          try {
            storage.write(request, [&, w, i](std::optional<Account>& account) -> WriteDecision {
              // Hold the first write so the others queue up behind it.
              if (first.exchange(false))
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
              if (w == 3 && i == 5) throw StorageError("this write fails");
              if (!account) {
                AccountUpdate update;
                update.deviceId = request.deviceId;
                account = registerAccount(update, 1000);
              }
              account->totalStars += 1;
              return {{200, "{}"}, true};
            });
            ok++;
          } catch (const StorageError&) {
            failed++;
          }
        }
      });
    }
    for (auto& thread : threads) thread.join();
    commits = storage.commits();
  }
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(ok, kWriters * 20 - 1);
  // At least the writes queued behind the held one shared a commit.
  EXPECT_LE(commits, static_cast<std::uint64_t>(kWriters * 20 - kWriters + 2))
      << "no write shared a commit";
  SqliteStorage reopened(path, "full", 1);
  for (int w = 0; w < kWriters; ++w) {
    auto account = reopened.findAccount("device-" + std::to_string(w));
    ASSERT_TRUE(account) << w;
    EXPECT_EQ(account->totalStars, 1000 + 20 - (w == 3 ? 1 : 0)) << w;
  }
}

// A group whose commit fails fails every write in it: none is answered as
// done, none is in the file, and none shows in reads from the cache.
TEST(SqliteStorageTest, AFailedGroupCommitFailsEveryWriteInIt) {
  TempFolder folder;
  const std::string path = folder.path() + "/db.sqlite3";
  constexpr int kWriters = 6;
  std::atomic<int> ok{0}, failed{0};
  {
    SqliteStorage storage(path, "full", 2);
    auto addOne = [](const std::string& device) {
      return [device](std::optional<Account>& account) -> WriteDecision {
        if (!account) {
          AccountUpdate update;
          update.deviceId = device;
          account = registerAccount(update, 1000);
        }
        account->totalStars += 1;
        return {{200, "{}"}, true};
      };
    };
    for (int w = 0; w < kWriters; ++w) {
      std::string device = "device-" + std::to_string(w);
      storage.write({device, "", "fp", 1000}, addOne(device));
    }
    std::atomic<bool> failing{true};
    storage.setCommitFailureHook([&] { return failing.load(); });
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
      threads.emplace_back([&, w] {
        std::string device = "device-" + std::to_string(w);
        try {
          storage.write({device, "key-" + std::to_string(w), "fp", 1000}, addOne(device));
          ok++;
        } catch (const StorageError&) {
          failed++;
        }
      });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(failed, kWriters);
    for (int w = 0; w < kWriters; ++w) {
      EXPECT_EQ(storage.findAccount("device-" + std::to_string(w))->totalStars, 1001)
          << "a failed add is shown";
    }
    // The same keys apply once the disk works again: nothing was kept.
    failing = false;
    for (int w = 0; w < kWriters; ++w) {
      std::string device = "device-" + std::to_string(w);
      EXPECT_FALSE(
          storage.write({device, "key-" + std::to_string(w), "fp", 1000}, addOne(device)).replayed);
    }
  }
  SqliteStorage reopened(path, "full", 1);
  for (int w = 0; w < kWriters; ++w) {
    EXPECT_EQ(reopened.findAccount("device-" + std::to_string(w))->totalStars, 1002) << w;
  }
}

// Every allocation would otherwise take SQLite's global statistics mutex.
TEST(SqliteStorageTest, MemoryStatisticsAreOff) {
  TempFolder folder;
  SqliteStorage storage(folder.path() + "/db.sqlite3", "normal", 2);
  EXPECT_FALSE(storage.findAccount("nobody").has_value());
  sqlite3_int64 current = -1, highest = -1;
  ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highest, 0), SQLITE_OK);
  EXPECT_EQ(current, 0)
      << "SQLite counts its memory, so it takes its statistics lock on every allocation";
}

TEST_P(StorageTest, AWriteStuckBehindAnotherSessionsLockFailsInsteadOfHanging) {
  if (GetParam() != "postgresql") GTEST_SKIP() << "SQLite waits on its own busy time-out";
  // A statement time-out short enough for a test; the server's is a setting.
  m_storage = std::make_unique<PostgresStorage>(m_database->url(), 2, 300);
  add("stuck", 1);
  // Another session (an operator's forgotten transaction) holds the row.
  pqxx::connection other(m_database->url());
  pqxx::work holding(other);
  holding.exec("SELECT 1 FROM accounts WHERE device_id = 'stuck' FOR UPDATE");

  auto blocked = std::async(std::launch::async, [&] { return add("stuck", 1); });
  // Generous: the guard only tells a hang from an answer.
  const bool answered = blocked.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  if (!answered) holding.abort();  // lets the stuck write end before the test does
  ASSERT_TRUE(answered) << "the write still waits on the lock";
  EXPECT_THROW(blocked.get(), StorageError);

  // The lock gone, the same player writes again, and the failed add left
  // nothing behind.
  holding.abort();
  add("stuck", 1);
  EXPECT_EQ(m_storage->findAccount("stuck")->totalStars, 1000 + 1 + 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace verbora::server::test
