// Two verbora-server nodes on one PostgreSQL behind HAProxy, set up as
// `./verbora cluster up` sets them up: the balancer keeps a player on one
// node and its writes count on whichever node they land, it tells players
// apart for the per-address limits, both nodes answer one leaderboard (with
// Redis), and a node killed with SIGKILL under write load costs no
// acknowledged write while the balancer moves its traffic to the other node.

#include "tests/cluster/Balancer.h"
#include "tests/cluster/Http.h"
#include "tests/cluster/OwnRedis.h"
#include "tests/server/TestSupport.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

namespace verbora::cluster::test {
namespace {

using nlohmann::json;
using server::test::PostgresDatabase;
using server::test::ServerProcess;
using server::test::TempFolder;

const std::string kCoins = "/updatecoins.php";

std::string record(const std::string& device, const std::string& fields) {
  return R"({"device_id":")" + device + "\"" + (fields.empty() ? "" : "," + fields) + "}";
}

// The count of answered requests of `route` with `status` in a node's /metrics.
long requests(int port, const std::string& route, int status) {
  Http http("http://127.0.0.1:" + std::to_string(port));
  const std::string text = http.get("/metrics").body;
  const std::string name =
      "verbora_requests_total{route=\"" + route + "\",status=\"" + std::to_string(status) + "\"} ";
  const auto at = text.find(name);
  return at == std::string::npos ? 0 : std::stol(text.substr(at + name.size()));
}

bool serverHasRedis() {
  TempFolder folder;
  const std::string out = folder.path() + "/help.txt";
  testsupport::runProgram({std::string(VERBORA_BIN_DIR) + "/verbora-server", "--help"}, 30, out);
  std::ifstream in(out);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  return text.find("--redis ") != std::string::npos;
}

class ClusterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Balancer::program().empty())
      GTEST_SKIP() << "haproxy is not installed (scripts/install-deps installs it); "
                      "cluster tests skipped";
    if (m_database.url().empty())
      GTEST_SKIP() << "VERBORA_TEST_PG_URL is not set; cluster tests skipped";
    server::test::writeFixtureContent(m_folder.path() + "/content");
  }

  // The flags of node `index`, as scripts/cluster gives them, plus `extra`.
  std::vector<std::string> nodeFlags(int index, const std::vector<std::string>& extra) const {
    std::vector<std::string> flags = {"--db",
                                      m_database.url(),
                                      "--db-pool",
                                      "4",
                                      "--threads",
                                      "2",
                                      "--data",
                                      m_folder.path() + "/node" + std::to_string(index),
                                      "--content",
                                      m_folder.path() + "/content",
                                      "--trusted-proxies",
                                      "127.0.0.1"};
    flags.insert(flags.end(), extra.begin(), extra.end());
    return flags;
  }

  // Both nodes (one after the other: the first makes the schema), then the
  // balancer in front of them.
  void startCluster(const std::vector<std::string>& extra = {}) {
    for (int i = 0; i < 2; ++i) {
      m_nodes[i] = std::make_unique<ServerProcess>(nodeFlags(i, extra));
      ASSERT_NE(m_nodes[i]->port(), 0);
    }
    m_balancer = std::make_unique<Balancer>(
        m_folder.path(), Balancer::Nodes{m_nodes[0]->port(), m_nodes[1]->port()});
    ASSERT_NE(m_balancer->port(), 0) << m_balancer->error();
  }

  // The balance PostgreSQL holds: what every node has committed, whatever a
  // node's cache says.
  long storedBalance(const std::string& device) {
    pqxx::connection connection(m_database.url());
    pqxx::nontransaction work(connection);
    pqxx::result rows =
        work.exec_params("SELECT total_stars FROM accounts WHERE device_id = $1", device);
    return rows.empty() ? -1 : rows[0][0].as<long>();
  }

  TempFolder m_folder;
  PostgresDatabase m_database;
  std::array<std::unique_ptr<ServerProcess>, 2> m_nodes;
  std::unique_ptr<Balancer> m_balancer;
};

TEST_F(ClusterTest, APlayerKeepsToOneNodeAndItsWritesCountOnWhicheverTheyLand) {
  startCluster({"--writes-per-second", "0"});
  Http player(m_balancer->url(), "127.0.0.2");
  ASSERT_EQ(player.post(kCoins, record("spread", R"("total_stars":"1000")")).status, 200);
  constexpr int kAdds = 10;
  int sent = 0;
  auto add = [&] {
    for (int i = 0; i < kAdds; ++i, ++sent)
      ASSERT_EQ(player.post(kCoins, record("spread", R"("total_stars":"3")")).status, 200) << i;
  };
  auto served = [&](int node) { return requests(m_nodes[node]->port(), "updatecoins", 200); };
  add();
  // Both nodes up: the balancer keeps the player on one of them.
  const int home = served(0) > 0 ? 0 : 1;
  EXPECT_EQ(served(home), kAdds + 1);
  EXPECT_EQ(served(1 - home), 0) << "one player's writes went to both nodes";
  // Its node drained, the player's writes land on the other node, which
  // decides on the row the first one left; back in, they return.
  const std::string name = "http_nodes/server" + std::to_string(home + 1);
  m_balancer->command("set server " + name + " state drain");
  add();
  m_balancer->command("set server " + name + " state ready");
  EXPECT_GT(served(1 - home), 0) << "the other node took none of the writes";
  const long before = served(home);
  add();
  EXPECT_GT(served(home), before) << "the player did not return to its node";
  EXPECT_EQ(served(0) + served(1), sent + 1);
  EXPECT_EQ(storedBalance("spread"), 1000 + 3 * sent);
  for (int node = 0; node < 2; ++node) {
    Http direct("http://127.0.0.1:" + std::to_string(m_nodes[node]->port()));
    const Answer account =
        direct.get("/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=spread");
    ASSERT_EQ(account.status, 200);
    EXPECT_EQ(json::parse(account.body)["data"]["total_stars"].get<std::string>(),
              std::to_string(1000 + 3 * sent))
        << "node " << node + 1;
  }
}

TEST_F(ClusterTest, TheBalancerTellsPlayersApartAndNoClientPosesAsAnother) {
  // One registration a minute per address: past the first on each node,
  // only another address may register.
  startCluster({"--registrations-per-minute", "1", "--registration-burst", "1"});
  Http first(m_balancer->url(), "127.0.0.2");
  int registered = 0;
  long status = 200;
  for (int i = 0; i < 10 && status == 200; ++i) {
    status = first.post(kCoins, record("first-" + std::to_string(i), "")).status;
    if (status == 200) registered++;
  }
  ASSERT_EQ(status, 429) << "the registration limit never applied";
  EXPECT_LE(registered, 2) << "one burst per node at most";

  struct Case {
    const char* what;
    std::string from;
    std::vector<std::string> headers;
    long expected;
  };
  const Case cases[] = {
      {"another player's address has its own limit", "127.0.0.3", {}, 200},
      {"a forged X-Forwarded-For is replaced by the balancer",
       "127.0.0.2",
       {"X-Forwarded-For: 127.0.0.9"},
       429},
      {"a forged list of hops as well",
       "127.0.0.2",
       {"X-Forwarded-For: 127.0.0.8, 127.0.0.7"},
       429},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Http http(m_balancer->url(), c.from);
    EXPECT_EQ(http.post(kCoins, record("case-" + std::to_string(index++), ""), c.headers).status,
              c.expected);
  }
}

TEST_F(ClusterTest, BothNodesAnswerTheSameLeaderboard) {
  if (!serverHasRedis())
    GTEST_SKIP() << "this verbora-server has no --redis (shared rankings); test skipped";
  OwnRedis redis;
  if (redis.url().empty()) GTEST_SKIP() << "redis-server is not installed or did not start";
  startCluster({"--writes-per-second", "0", "--redis", redis.url()});
  // Each player's points arrive in two writes, which the balancer hands to
  // different nodes; only a shared ranking sees both halves on each node.
  const std::string run = std::to_string(::getpid()) + "-";
  constexpr int kPlayers = 6;
  Http http(m_balancer->url());
  for (int p = 0; p < kPlayers; ++p) {
    const std::string device = "board-" + run + std::to_string(p);
    ASSERT_EQ(http.post(kCoins, record(device, "")).status, 200);
    for (int half = 0; half < 2; ++half)
      ASSERT_EQ(http.post(kCoins,
                          record(device, "\"league_1\":\"" + std::to_string(500000 + 5 * p) + "\""))
                    .status,
                200);
  }
  const std::string asker = "board-" + run + "0";
  std::array<json, 2> boards;
  for (int i = 0; i < 2; ++i) {
    Http node("http://127.0.0.1:" + std::to_string(m_nodes[i]->port()));
    Answer answer =
        node.get("/getleaderboarddata.php?game_id=ntoft_vb_1&current_league=1&device_id=" + asker);
    ASSERT_EQ(answer.status, 200);
    boards[i] = json::parse(answer.body);
  }
  EXPECT_EQ(boards[0]["all_league_data"], boards[1]["all_league_data"]);
  EXPECT_EQ(boards[0]["current_league_data"], boards[1]["current_league_data"]);
  EXPECT_EQ(boards[0]["all_league_rank"], boards[1]["all_league_rank"]);
  // Every player once, both halves of the points counted, in order.
  const json& overall = boards[0]["all_league_data"];
  ASSERT_EQ(overall.size(), std::size_t{kPlayers}) << overall.dump();
  for (int i = 0; i < kPlayers; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(overall[i]["rank"], i + 1);
    EXPECT_EQ(overall[i]["total_league_points"], std::to_string(1000000 + 10 * (kPlayers - 1 - i)));
  }
  EXPECT_EQ(boards[0]["all_league_rank"], kPlayers) << "the asker has the fewest points";
}

// The rolling restart of docs/OPERATIONS.md, one node after the other under
// write load: drained on the balancer's runtime interface, stopped with
// SIGTERM once no new writes reach it, started again and put back. Done so,
// no write fails, so even adds without a key count exactly.
TEST_F(ClusterTest, ARollingRestartWithDrainingAnswersEveryWrite) {
  startCluster({"--writes-per-second", "0"});
  constexpr int kWriters = 4;
  {
    Http http(m_balancer->url());
    for (int w = 0; w < kWriters; ++w)
      ASSERT_EQ(http.post(kCoins, record("rolling-" + std::to_string(w), R"("total_stars":"1000")"))
                    .status,
                200);
  }
  std::array<long, kWriters> acknowledged{};
  std::array<long, kWriters> failed{};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  // A failed assertion below leaves the test early; the writers stop first.
  struct JoinOnExit {
    std::atomic<bool>& stop;
    std::vector<std::thread>& threads;
    ~JoinOnExit() {
      stop = true;
      for (std::thread& thread : threads)
        if (thread.joinable()) thread.join();
    }
  } joinOnExit{stop, threads};
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      Http http(m_balancer->url(), "127.0.0." + std::to_string(2 + w));
      while (!stop) {
        const Answer answer =
            http.post(kCoins, record("rolling-" + std::to_string(w), R"("total_stars":"1")"));
        (answer.status == 200 ? acknowledged[w] : failed[w])++;
      }
    });
  }
  auto eventually = [](const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 150; ++attempt) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("node " + std::to_string(i + 1));
    const std::string name = "http_nodes/server" + std::to_string(i + 1);
    const int port = m_nodes[i]->port();
    ASSERT_TRUE(eventually([&] { return requests(port, "updatecoins", 200) > 0; }))
        << "the node never took writes";
    m_balancer->command("set server " + name + " state drain");
    long seen = -1;
    ASSERT_TRUE(eventually([&] {
      const long now = requests(port, "updatecoins", 200);
      const bool still = now == seen;
      seen = now;
      return still;
    })) << "writes still reach a drained node";
    EXPECT_EQ(m_nodes[i]->terminate(), 0);
    m_nodes[i] = std::make_unique<ServerProcess>(
        nodeFlags(i, {"--writes-per-second", "0", "--port", std::to_string(port)}));
    ASSERT_EQ(m_nodes[i]->port(), port);
    m_balancer->command("set server " + name + " state ready");
    EXPECT_TRUE(eventually([&] { return requests(port, "updatecoins", 200) > 0; }))
        << "the restarted node was not put back";
  }
  stop = true;
  for (std::thread& thread : threads) thread.join();
  for (int w = 0; w < kWriters; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(failed[w], 0) << "a write failed during the restart";
    EXPECT_GT(acknowledged[w], 0);
    EXPECT_EQ(storedBalance("rolling-" + std::to_string(w)) - 1000, acknowledged[w]);
  }
}

// What one writer knows about its adds.
struct Writer {
  long acknowledged = 0;
  long inFlight = 0;    // without keys: sent, never answered 200; may or may not count
  long unexpected = 0;  // answers that are neither 200 nor the balancer's or a dead node's
};

class ClusterKillTest : public ClusterTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ClusterKillTest, ANodeKilledUnderWriteLoadLosesNoAcknowledgedWrite) {
  const bool keyed = GetParam();
  startCluster({"--writes-per-second", "0"});
  constexpr int kWriters = 4;
  constexpr int kAcksBeforeKill = 200;
  constexpr int kAcksAfterKill = 200;
  const std::string prefix = keyed ? "kill-keyed-" : "kill-plain-";
  {
    Http http(m_balancer->url());
    for (int w = 0; w < kWriters; ++w)
      ASSERT_EQ(
          http.post(kCoins, record(prefix + std::to_string(w), R"("total_stars":"1000")")).status,
          200);
  }
  std::array<Writer, kWriters> writers;
  std::atomic<long> answered{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      Writer& writer = writers[w];
      const std::string device = prefix + std::to_string(w);
      Http http(m_balancer->url(), "127.0.0." + std::to_string(2 + w));
      for (long n = 0; !stop; ++n) {
        std::vector<std::string> headers;
        if (keyed) headers.push_back("Idempotency-Key: " + device + "-" + std::to_string(n));
        // With a key, an add that got no answer is resent with the same key
        // until one comes, waiting longer each time (as the game does).
        auto delay = std::chrono::milliseconds(10);
        for (int attempt = 0;; ++attempt) {
          const Answer answer = http.post(kCoins, record(device, R"("total_stars":"1")"), headers);
          if (answer.status == 200) {
            writer.acknowledged++;
            answered++;
            break;
          }
          const bool lost = answer.status == 0 || answer.status >= 502;
          if (!lost) writer.unexpected++;
          if (!keyed || !lost || attempt == 50) {
            if (lost) writer.inFlight++;
            break;
          }
          std::this_thread::sleep_for(delay);
          delay = std::min(delay * 2, std::chrono::milliseconds(500));
        }
      }
    });
  }
  auto waitFor = [&](long count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (answered < count && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return answered >= count;
  };
  const bool loaded = waitFor(kAcksBeforeKill);
  // The balancer keeps each writer on one node: some must be on the one
  // killed, or nothing would have to move.
  const long servedByKilled = requests(m_nodes[0]->port(), "updatecoins", 200);
  m_nodes[0]->kill();
  const long atKill = answered;
  const long servedBySurvivor = requests(m_nodes[1]->port(), "updatecoins", 200);
  const bool moved = loaded && waitFor(atKill + kAcksAfterKill);
  stop = true;
  for (std::thread& thread : threads) thread.join();
  ASSERT_TRUE(loaded) << "the cluster never got under load";
  ASSERT_TRUE(moved) << "writes stopped being answered after the kill";
  EXPECT_GT(servedByKilled, kWriters) << "no writer was on the killed node";
  EXPECT_GE(requests(m_nodes[1]->port(), "updatecoins", 200) - servedBySurvivor,
            kAcksAfterKill - kWriters)
      << "the surviving node did not take the traffic";
  Http reader(m_balancer->url());
  for (int w = 0; w < kWriters; ++w) {
    const Writer& writer = writers[w];
    const std::string device = prefix + std::to_string(w);
    SCOPED_TRACE(device);
    EXPECT_EQ(writer.unexpected, 0);
    const long applied = storedBalance(device) - 1000;
    if (keyed) {
      EXPECT_EQ(writer.inFlight, 0) << "a keyed add was never answered";
      EXPECT_EQ(applied, writer.acknowledged) << "every keyed add counts exactly once";
    } else {
      EXPECT_GE(applied, writer.acknowledged) << "an acknowledged add was lost";
      EXPECT_LE(applied, writer.acknowledged + writer.inFlight) << "more applied than sent";
    }
    // The player reads what was stored, through the balancer.
    const Answer account =
        reader.get("/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=" + device);
    ASSERT_EQ(account.status, 200);
    EXPECT_EQ(std::stol(json::parse(account.body)["data"]["total_stars"].get<std::string>()),
              1000 + applied);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, ClusterKillTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "keys" : "no_keys"; });

}  // namespace
}  // namespace verbora::cluster::test
