// RedisRanking on its own, as two nodes would use it: two rankings on one
// Redis of the test's own, over a small in-memory stand-in for the
// database. Pushes arriving out of order, league moves, ties and changes
// inside the cached top rows must read the same from either node.

#include "server/RedisRanking.h"

#include "server/Storage.h"
#include "server/redis/RedisClient.h"
#include "tests/server/RedisTestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace verbora::server::test {
namespace {

// The accounts a rebuild or catch-up reads (from the rankings' own
// threads); nothing else is used.
class AccountList final : public Storage {
 public:
  std::string_view kind() const override { return "list"; }
  bool hasLocalReads() const override { return true; }
  std::optional<Account> findAccount(const std::string&) override { return std::nullopt; }
  WriteResult write(const WriteRequest&, const WriteRule&) override { return {}; }
  std::int64_t forEachAccountSince(std::int64_t revision,
                                   const std::function<void(const Account&)>& visit) override {
    std::map<std::int64_t, Account> copy;
    {
      std::lock_guard lock(m_mutex);
      copy = m_accounts;
    }
    std::int64_t highest = revision;
    for (const auto& [id, account] : copy) {
      if (account.revision <= revision) continue;
      highest = std::max(highest, account.revision);
      visit(account);
    }
    return highest;
  }
  std::int64_t purgeIdempotencyKeys(std::int64_t) override { return 0; }

  void put(const Account& account) {
    std::lock_guard lock(m_mutex);
    m_accounts[account.id] = account;
  }

 private:
  std::mutex m_mutex;
  std::map<std::int64_t, Account> m_accounts;
};

Account player(std::int64_t id, std::int64_t revision, std::int64_t points, std::int64_t league = 1,
               std::string name = "User") {
  Account account;
  account.id = id;
  account.revision = revision;
  account.deviceId = "device-" + std::to_string(id);
  account.publicId = "p" + std::to_string(id);
  account.gameId = "ntoft_vb_1";
  account.currentLeague = league;
  account.leaguePoints[static_cast<std::size_t>(std::min<std::int64_t>(league, 4) - 1)] = points;
  account.avatarName = std::move(name);
  return account;
}

// The ids of a list's top rows, in order.
std::vector<std::int64_t> idsOf(const LeaderboardList& list) {
  std::vector<std::int64_t> ids;
  for (const TopBlock::Span& span : list.top->rows) ids.push_back(span.accountId);
  return ids;
}

class RedisRankingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* shared = std::getenv("VERBORA_TEST_REDIS_URL");
    if (!shared || !*shared)
      GTEST_SKIP() << "VERBORA_TEST_REDIS_URL is not set; Redis tests skipped";
    ASSERT_FALSE(m_redis.binary().empty()) << "redis-server is not on PATH";
    ASSERT_TRUE(m_redis.start());
    for (auto& node : m_nodes) {
      node.client = std::make_unique<redis::Client>(m_redis.url());
      node.ranking = std::make_unique<RedisRanking>(*node.client, m_database, 3);
    }
    m_nodes[0].ranking->start();  // builds the (empty) Redis
    m_nodes[1].ranking->start();
  }

  RedisRanking& node(int index) { return *m_nodes[index].ranking; }
  Leaderboards read(int index, const Account* own, std::int64_t league = 1) {
    std::optional<Leaderboards> lists = node(index).read(own, league);
    EXPECT_TRUE(lists.has_value());
    return lists ? std::move(*lists) : Leaderboards{};
  }

  struct Node {
    std::unique_ptr<redis::Client> client;
    std::unique_ptr<RedisRanking> ranking;
  };
  RedisServer m_redis;
  AccountList m_database;
  Node m_nodes[2];
};

TEST_F(RedisRankingTest, RowsSettleOnTheLatestRevisionWhateverOrderTheyArriveIn) {
  // Each step: which node pushes, and the row; the expected overall top
  // (ids) and league-2 top after all of them.
  struct Push {
    int node;
    Account row;
  };
  const std::vector<Push> pushes = {
      {0, player(1, 10, 50)},    {1, player(2, 11, 40)},
      {0, player(3, 12, 30)},    {1, player(1, 9, 5)},  // older than what is held: ignored
      {1, player(3, 14, 60, 2)},                        // moves to league 2 with more points
      {0, player(3, 13, 1)},                            // older again, from the other node
      {0, player(4, 15, 40)},                           // ties with 2: the smaller id first
  };
  for (const Push& push : pushes) ASSERT_TRUE(node(push.node).update(push.row));

  Account own = player(4, 15, 40);
  for (int reader : {0, 1}) {
    Leaderboards lists = read(reader, &own);
    EXPECT_EQ(idsOf(lists.overall), (std::vector<std::int64_t>{3, 1, 2})) << "node " << reader;
    EXPECT_EQ(idsOf(lists.league), (std::vector<std::int64_t>{1, 2, 4})) << "node " << reader;
    EXPECT_EQ(lists.overall.ownRank, 4);
    ASSERT_TRUE(lists.overall.own.has_value());
    EXPECT_EQ(lists.overall.own->points, 40);
    EXPECT_EQ(lists.league.ownRank, 3);
    Leaderboards league2 = read(reader, nullptr, 2);
    EXPECT_EQ(idsOf(league2.league), (std::vector<std::int64_t>{3}));
    EXPECT_EQ(league2.league.ownRank, 0);
  }
}

TEST_F(RedisRankingTest, TheRequestersOwnRowIsAppliedBeforeRanking) {
  ASSERT_TRUE(node(0).update(player(1, 1, 10)));
  ASSERT_TRUE(node(0).update(player(2, 2, 20)));
  // Node 1 never saw player 1's newer row pushed (its writer's push was
  // lost); the read carries it from the database and ranks it at once.
  Account fresh = player(1, 3, 99);
  Leaderboards lists = read(1, &fresh);
  EXPECT_EQ(lists.overall.ownRank, 1);
  EXPECT_EQ(idsOf(lists.overall), (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(idsOf(read(0, nullptr).overall), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(RedisRankingTest, AChangeWithinTheTopRowsReachesTheOtherNodesCachedRows) {
  for (std::int64_t id = 1; id <= 5; ++id) ASSERT_TRUE(node(0).update(player(id, id, 100 - id)));
  // Node 1 serialises its top rows once; then each change below must show
  // in its next read, though the points of most do not move.
  ASSERT_EQ(idsOf(read(1, nullptr).overall), (std::vector<std::int64_t>{1, 2, 3}));
  struct Change {
    Account row;
    std::vector<std::int64_t> top;
    const char* text;  // in node 1's top rows afterwards
  };
  const std::vector<Change> changes = {
      {player(2, 10, 98, 1, "Renamed"), {1, 2, 3}, "Renamed"},  // same points, new name
      {player(5, 11, 200), {5, 1, 2}, "p5"},                    // enters from below
      {player(1, 12, 0), {5, 2, 3}, "p3"},                      // leaves downwards
      {player(4, 13, 96, 1, "Fourth"), {5, 2, 3}, "p3"},        // outside the top: no change
  };
  for (const Change& change : changes) {
    ASSERT_TRUE(node(0).update(change.row));
    LeaderboardList top = read(1, nullptr).overall;
    EXPECT_EQ(idsOf(top), change.top) << change.row.id;
    EXPECT_NE(top.top->json.find(change.text), std::string::npos) << top.top->json;
  }
}

TEST_F(RedisRankingTest, AnEmptiedRedisIsNotReadUntilRebuiltAndADownOneIsNotWaitedFor) {
  for (const Account& account : {player(1, 1, 10), player(2, 2, 20)}) {
    m_database.put(account);
    ASSERT_TRUE(node(0).update(account));
  }
  ASSERT_EQ(m_redis.command({"FLUSHALL"}), "OK");
  // Until a node has built it again, the empty Redis must not answer.
  // (The sync threads may already have done so; then the read is whole.)
  std::optional<Leaderboards> early = node(1).read(nullptr, 1);
  if (early) {
    EXPECT_EQ(idsOf(early->overall), (std::vector<std::int64_t>{2, 1}));
  }

  m_redis.stop();
  EXPECT_FALSE(node(0).update(player(1, 3, 30)));
  EXPECT_FALSE(node(1).read(nullptr, 1).has_value());
  m_database.put(player(1, 3, 30));  // the database has the write
  ASSERT_TRUE(m_redis.start());
  // Back, empty: the next sync pass builds it from the database, with the
  // write whose push failed.
  std::optional<Leaderboards> lists;
  for (int attempt = 0; attempt < 600 && !lists; ++attempt) {
    lists = node(1).read(nullptr, 1);
    if (!lists) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(lists.has_value()) << "Redis was not rebuilt";
  EXPECT_EQ(idsOf(lists->overall), (std::vector<std::int64_t>{1, 2}));
}

}  // namespace
}  // namespace verbora::server::test
