// Two real verbora-server nodes on one PostgreSQL database and one Redis:
// what one node acknowledges, the other answers at once (accounts and
// ranks), both answer one leaderboard, and Redis going away (flushed,
// stalled, killed) neither stops the servers nor loses a write.
//
// Each test runs a Redis server of its own (the shared one serves other
// tests, which a flush or a kill would disturb), from the same redis-server
// binary; the tests skip when VERBORA_TEST_PG_URL or VERBORA_TEST_REDIS_URL
// is unset, as the other integration tests do.

#include "tests/server/RedisTestServer.h"
#include "tests/server/TestSupport.h"

#include "server/Settings.h"
#include "server/redis/RedisClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace verbora::server::test {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr auto kSettleLimit = std::chrono::seconds(30);

std::string newPlayer(const std::string& device, const std::string& name) {
  json record = {{"id", ""},
                 {"date", ""},
                 {"game_id", "ntoft_vb_1"},
                 {"device_id", device},
                 {"cust_id", "nimbletoft"},
                 {"game_title", "Verbora"},
                 {"current_league", "1"},
                 {"league_1", "0"},
                 {"league_2", "0"},
                 {"league_3", "0"},
                 {"league_4", "0"},
                 {"total_stars", "1000"},
                 {"league_level", "1"},
                 {"sticker_ids", ""},
                 {"avatar_name", name},
                 {"current_avatar", "avatar_1"},
                 {"avatar_ids", "avatar_1"},
                 {"created_at", ""},
                 {"updated_at", ""},
                 {"bombs", "2"},
                 {"rockets", "2"},
                 {"hints", "2"},
                 {"diamonds", "1"},
                 {"wins", "0"},
                 {"losses", "0"}};
  return record.dump();
}

// One server node and its keep-alive client.
struct Node {
  std::unique_ptr<ServerProcess> process;
  std::unique_ptr<HttpClient> http;
};

// Nodes on one SQLite file (one data folder) or, in SharedRankingTest, on
// one PostgreSQL database; Redis for both.
class SharedNodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* redisUrl = std::getenv("VERBORA_TEST_REDIS_URL");
    if (!redisUrl || !*redisUrl)
      GTEST_SKIP() << "VERBORA_TEST_REDIS_URL is not set; shared ranking tests skipped";
    ASSERT_FALSE(m_redis.binary().empty()) << "redis-server is not on PATH";
    ASSERT_TRUE(m_redis.start()) << "the test's own redis-server did not start";
    writeFixtureContent(m_folder.path() + "/content");
  }

  // A node on the shared database, with Redis unless `withRedis` is false;
  // without PostgreSQL every node uses the one SQLite file in data/.
  Node startNode(const std::string& name, bool withRedis = true,
                 std::vector<std::string> extra = {}) {
    std::vector<std::string> database = {"--data", m_folder.path() + "/data"};
    if (m_database) database = {"--db", m_database->url(), "--data", m_folder.path() + "/" + name};
    std::vector<std::string> arguments = database;
    arguments.insert(arguments.end(), {"--content", m_folder.path() + "/content",
                                       "--leaderboard-limit", "4", "--registrations-per-minute",
                                       "0", "--writes-per-second", "0", "--db-pool", "4"});
    if (withRedis) arguments.insert(arguments.end(), {"--redis", m_redis.url()});
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    Node node;
    node.process = std::make_unique<ServerProcess>(arguments);
    if (node.process->port() != 0) node.http = std::make_unique<HttpClient>(node.process->port());
    return node;
  }

  static int post(Node& node, const json& body) {
    return node.http->post("/updatecoins.php", body.dump()).status;
  }
  static void registerOn(Node& node, const std::string& device, const std::string& name = "User") {
    ASSERT_EQ(node.http->post("/updatecoins.php", newPlayer(device, name)).status, 200);
  }
  static int addPoints(Node& node, const std::string& device, int points, int coins = 0) {
    return post(node, {{"device_id", device},
                       {"league_1", std::to_string(points)},
                       {"total_stars", std::to_string(coins)}});
  }
  static json account(Node& node, const std::string& device) {
    HttpResponse response =
        node.http->get("/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=" + device);
    EXPECT_EQ(response.status, 200) << response.body;
    return response.status == 200 ? json::parse(response.body)["data"] : json();
  }
  static std::string leaderboardText(Node& node, const std::string& device, int league = 1) {
    HttpResponse response =
        node.http->get("/getleaderboarddata.php?game_id=ntoft_vb_1&device_id=" + device +
                       "&current_league=" + std::to_string(league));
    EXPECT_EQ(response.status, 200) << response.body;
    return response.body;
  }
  static json leaderboard(Node& node, const std::string& device, int league = 1) {
    std::string text = leaderboardText(node, device, league);
    return text.empty() || text[0] != '{' ? json() : json::parse(text);
  }
  // The requester's own row in the overall list (rank and points), as the node answers it.
  static std::pair<int, std::string> ownOverall(Node& node, const std::string& device) {
    json board = leaderboard(node, device);
    for (const json& row : board["all_league_data"])
      if (row["device_id"] == device) return {board["all_league_rank"], row["total_league_points"]};
    return {0, ""};
  }

  // Polls until `settled` holds or the limit passes; the last check's result.
  static bool eventually(const std::function<bool()>& settled) {
    auto deadline = Clock::now() + kSettleLimit;
    while (Clock::now() < deadline) {
      if (settled()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return settled();
  }

  TempFolder m_folder;
  std::unique_ptr<PostgresDatabase> m_database;  // null: SQLite
  RedisServer m_redis;
};

class SharedRankingTest : public SharedNodesTest {
 protected:
  void SetUp() override {
    m_database = std::make_unique<PostgresDatabase>();
    if (m_database->url().empty())
      GTEST_SKIP() << "VERBORA_TEST_PG_URL is not set; shared ranking tests skipped";
    SharedNodesTest::SetUp();
  }
};

// The SQLite account cache answers reads without the file; with another
// node writing the same file it must not, or the first read below caches a
// row that the second would answer after the other node changed it.
TEST_F(SharedNodesTest, NodesOnOneSqliteFileNeverAnswerAnOlderAccount) {
  Node a = startNode("a"), b = startNode("b");
  ASSERT_TRUE(a.http && b.http);
  registerOn(a, "sq0");
  registerOn(b, "sq1");
  int points[2] = {0, 0};
  for (int round = 0; round < 6; ++round) {
    Node& writer = round % 2 ? b : a;
    Node& reader = round % 2 ? a : b;
    const int who = round % 3 == 0 ? 0 : 1;
    const std::string device = "sq" + std::to_string(who);
    account(reader, device);  // the reader now holds the row, if it caches
    points[who] += 10 + round;
    ASSERT_EQ(addPoints(writer, device, 10 + round, 1), 200);
    EXPECT_EQ(account(reader, device)["league_1"], std::to_string(points[who])) << round;
    EXPECT_EQ(ownOverall(reader, device).second, std::to_string(points[who])) << round;
    EXPECT_EQ(leaderboardText(reader, device), leaderboardText(writer, device)) << round;
  }
  // A node that came, wrote and went: the one left alone must not go back
  // to answering the rows it cached before.
  b.http.reset();
  b.process.reset();
  account(a, "sq1");
  Node c = startNode("c");
  ASSERT_TRUE(c.http);
  ASSERT_EQ(addPoints(c, "sq1", 1000), 200);
  c.http.reset();
  c.process.reset();
  EXPECT_EQ(account(a, "sq1")["league_1"], std::to_string(points[1] + 1000));
}

TEST_F(SharedRankingTest, WriteThroughOneNodeIsReadAtOnceThroughTheOther) {
  Node a = startNode("a"), b = startNode("b");
  ASSERT_TRUE(a.http && b.http);
  for (int i = 0; i < 5; ++i) registerOn(i % 2 ? b : a, "rw" + std::to_string(i));
  // Each round writes through one node and reads through the other straight
  // after the acknowledgement: the coins, the points and the rank they earn.
  int points[5] = {0, 0, 0, 0, 0};
  for (int round = 0; round < 12; ++round) {
    Node& writer = round % 2 ? b : a;
    Node& reader = round % 2 ? a : b;
    const int who = (round * 3) % 5;
    const int add = 7 + round * 5;
    points[who] += add;
    const std::string device = "rw" + std::to_string(who);
    ASSERT_EQ(addPoints(writer, device, add, 10), 200);

    json read = account(reader, device);
    EXPECT_EQ(read["league_1"], std::to_string(points[who])) << "round " << round;
    int higher = 0;
    for (int other = 0; other < 5; ++other)
      if (points[other] > points[who] || (points[other] == points[who] && other < who)) ++higher;
    auto [rank, shown] = ownOverall(reader, device);
    EXPECT_EQ(shown, std::to_string(points[who])) << "round " << round;
    EXPECT_EQ(rank, higher + 1) << "round " << round;
  }
}

TEST_F(SharedRankingTest, BothNodesAndTheInMemoryRankingAnswerOneLeaderboardWithTiesInOrder) {
  Node a = startNode("a"), b = startNode("b");
  ASSERT_TRUE(a.http && b.http);
  // Ten players, registered alternately through both nodes, with many ties
  // and a league move; writes interleave over the nodes.
  const int points[] = {30, 50, 30, 50, 10, 30, 0, 50, 10, 30};
  for (int i = 0; i < 10; ++i) registerOn(i % 2 ? b : a, "tie" + std::to_string(i));
  for (int i = 0; i < 10; ++i) {
    Node& node = i % 3 ? a : b;
    ASSERT_EQ(addPoints(node, "tie" + std::to_string(i), points[i] / 2), 200);
    ASSERT_EQ(addPoints(i % 2 ? a : b, "tie" + std::to_string(i), points[i] - points[i] / 2), 200);
  }
  ASSERT_EQ(post(b, {{"device_id", "tie6"}, {"current_league", "2"}, {"league_2", "3"}}), 200);

  // Ties rank the earlier registered first: 1, 3, 7 (50), then 0, 2, 5, 9 (30), ...
  json board = leaderboard(a, "tie9");
  ASSERT_EQ(board["all_league_data"].size(), 5u) << board.dump();
  EXPECT_EQ(board["all_league_rank"], 7);
  EXPECT_EQ(board["all_league_data"][4]["device_id"], "tie9");
  const char* expectedPoints[] = {"50", "50", "50", "30"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(board["all_league_data"][i]["total_league_points"], expectedPoints[i]);
  // tie6 (3 points in league 2) still ranks above nobody in league 1.
  EXPECT_EQ(leaderboard(b, "tie6", 2)["current_leage_rank"], 1);

  // A node without Redis loads the same rows from the database at start:
  // its in-memory ranking must order every tie the same way.
  Node memory = startNode("memory", false);
  ASSERT_TRUE(memory.http);
  for (const std::string device : {"tie0", "tie4", "tie6", "tie9", "nobody"}) {
    for (int league : {1, 2}) {
      std::string fromA = leaderboardText(a, device, league);
      EXPECT_EQ(fromA, leaderboardText(b, device, league)) << device << " league " << league;
      EXPECT_EQ(fromA, leaderboardText(memory, device, league)) << device << " league " << league;
    }
  }
}

// Coins alone change nothing a leaderboard shows, so such a write skips
// Redis; a standing changed on another node meanwhile must still reach
// every leaderboard, whichever node writes next.
TEST_F(SharedRankingTest, WritesThatLeaveTheStandingAloneSkipRedisAndBoardsStayRight) {
  Node a = startNode("a"), b = startNode("b");
  ASSERT_TRUE(a.http && b.http);
  registerOn(a, "st0", "Stander");
  registerOn(b, "st1");
  ASSERT_EQ(addPoints(a, "st0", 10), 200);
  // st0's row in Redis (its payload starts with the revision it was read at).
  auto sharedRow = [&] {
    return m_redis.command({"EVAL",
                            "for _, v in ipairs(redis.call('HVALS', KEYS[1])) do "
                            "if string.find(v, ARGV[1], 1, true) then return v end end return ''",
                            "1", "verbora:rank:rows", "Stander"});
  };
  const std::string afterPoints = sharedRow();
  ASSERT_FALSE(afterPoints.empty());
  ASSERT_EQ(addPoints(a, "st0", 0, 25), 200);
  EXPECT_EQ(sharedRow(), afterPoints) << "a coin-only write was pushed to Redis";
  EXPECT_EQ(account(b, "st0")["total_stars"], "1025");

  ASSERT_EQ(addPoints(b, "st0", 5), 200);
  EXPECT_NE(sharedRow(), afterPoints) << "a points change was not pushed";
  // Node a last saw st0 at 10 points; its coin add decides on the row b left.
  ASSERT_EQ(addPoints(a, "st0", 0, 1), 200);
  EXPECT_EQ(account(b, "st0")["total_stars"], "1026");
  for (Node* node : {&a, &b}) {
    std::string shown;
    const json board = leaderboard(*node, "st1");
    for (const json& row : board["all_league_data"])
      if (row["device_id"] != "st1") shown = row["total_league_points"];
    EXPECT_EQ(shown, "15") << "st0 as another player sees it: " << board.dump();
  }
  EXPECT_EQ(leaderboardText(a, "st1"), leaderboardText(b, "st1"));
}

TEST_F(SharedRankingTest, FlushedRedisIsRebuiltFromTheDatabaseWithWritesMadeMeanwhile) {
  Node a = startNode("a"), b = startNode("b");
  ASSERT_TRUE(a.http && b.http);
  for (int i = 0; i < 6; ++i) {
    registerOn(i % 2 ? a : b, "fl" + std::to_string(i));
    ASSERT_EQ(addPoints(i % 2 ? b : a, "fl" + std::to_string(i), 10 * (i + 1)), 200);
  }
  const std::string before = leaderboardText(a, "fl0");
  ASSERT_EQ(before, leaderboardText(b, "fl0"));

  ASSERT_EQ(m_redis.command({"FLUSHALL"}), "OK");
  // Written while Redis is empty; the rebuild must bring it in.
  ASSERT_EQ(addPoints(a, "fl0", 100), 200);
  EXPECT_EQ(ownOverall(b, "fl0").second, "110") << "the requester's own row, fresh at once";

  EXPECT_TRUE(eventually([&] {
    return m_redis.command({"ZCARD", "verbora:rank:overall"}) == "6";
  })) << "Redis was not rebuilt";
  EXPECT_TRUE(eventually([&] {
    json board = leaderboard(b, "fl3");
    return !board.is_null() && board["all_league_data"][0]["total_league_points"] == "110" &&
           leaderboardText(a, "fl3") == leaderboardText(b, "fl3");
  })) << leaderboardText(a, "fl3")
      << "\n"
      << leaderboardText(b, "fl3");
  EXPECT_FALSE(m_redis.command({"GET", "verbora:rank:ready"}).empty());
}

struct Outage {
  const char* name;
  bool kill;  // else stalled: the process stops answering but keeps its sockets
};

void PrintTo(const Outage& outage, std::ostream* out) { *out << outage.name; }

class SharedRankingOutageTest : public SharedRankingTest,
                                public ::testing::WithParamInterface<Outage> {};

TEST_P(SharedRankingOutageTest, ServersKeepAnsweringAndLoseNoWrite) {
  Node a = startNode("a", true, {"--redis-timeout-ms", "100"});
  Node b = startNode("b", true, {"--redis-timeout-ms", "100"});
  ASSERT_TRUE(a.http && b.http);
  for (int i = 0; i < 4; ++i) registerOn(i % 2 ? a : b, "out" + std::to_string(i));

  if (GetParam().kill) {
    m_redis.stop();
  } else {
    m_redis.pause();
  }
  // Every write is acknowledged and every read answered while Redis is
  // away; each client call is bounded by the client's own time-out.
  int total[4] = {0, 0, 0, 0};
  for (int round = 0; round < 8; ++round) {
    const int who = round % 4;
    total[who] += round + 1;
    Node& node = round % 2 ? a : b;
    ASSERT_EQ(addPoints(node, "out" + std::to_string(who), round + 1, 5), 200) << round;
    EXPECT_EQ(ownOverall(node, "out" + std::to_string(who)).second, std::to_string(total[who]))
        << "round " << round;
    EXPECT_EQ(account(round % 2 ? b : a, "out" + std::to_string(who))["league_1"],
              std::to_string(total[who]));
  }

  if (GetParam().kill) {
    ASSERT_TRUE(m_redis.start()) << "Redis did not come back";
  } else {
    m_redis.resume();
  }
  // Redis catches up from the database: both nodes agree, with every write.
  EXPECT_TRUE(eventually([&] {
    json board = leaderboard(a, "nobody");
    if (board.is_null() || board["all_league_data"].size() != 4) return false;
    for (const json& row : board["all_league_data"]) {
      int points = std::stoi(row["total_league_points"].get<std::string>());
      if (points != total[0] && points != total[1] && points != total[2] && points != total[3])
        return false;
    }
    return board["all_league_data"][0]["total_league_points"] == std::to_string(total[3]) &&
           leaderboardText(a, "nobody") == leaderboardText(b, "nobody") &&
           m_redis.command({"ZCARD", "verbora:rank:overall"}) == "4";
  })) << leaderboardText(a, "nobody")
      << "\n"
      << leaderboardText(b, "nobody");
  // And it is Redis that answers again: a write through one node moves the
  // other node's leaderboard without any refresh of its memory.
  ASSERT_EQ(addPoints(a, "out0", 1000), 200);
  json board = leaderboard(b, "nobody");
  ASSERT_FALSE(board.is_null());
  EXPECT_EQ(board["all_league_data"][0]["total_league_points"], std::to_string(total[0] + 1000));
}

INSTANTIATE_TEST_SUITE_P(Redis, SharedRankingOutageTest,
                         ::testing::Values(Outage{"stalled", false}, Outage{"killed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SharedRankingSettings, RedisUrlIsCheckedAtStart) {
  struct Case {
    const char* url;
    bool accepted;
  };
  const Case cases[] = {{"redis://127.0.0.1:6379", true},
                        {"redis://localhost", true},
                        {"redis://:secret@10.0.0.2:7000/3", true},
                        {"http://127.0.0.1:6379", false},
                        {"redis://127.0.0.1:0", false},
                        {"redis://127.0.0.1:6379/x", false},
                        {"redis://", false}};
  for (const Case& c : cases) {
    const char* argv[] = {"verbora-server", "--redis", c.url};
    SettingsOutcome outcome = parseSettings(3, argv);
    EXPECT_EQ(outcome.action == SettingsOutcome::Action::run, c.accepted) << c.url;
  }
  redis::Address address = redis::parseUrl("redis://:secret@10.0.0.2:7000/3");
  EXPECT_EQ(address.host, "10.0.0.2");
  EXPECT_EQ(address.port, 7000);
  EXPECT_EQ(address.database, 3);
  EXPECT_EQ(address.password, "secret");
}

}  // namespace
}  // namespace verbora::server::test
