// verbora-server killed with SIGKILL while clients add coins, a few times
// over, on SQLite (synchronous=full) and on a PostgreSQL with fsync=on. No
// acknowledged add may be lost: the final balance lies between the
// acknowledged sum and that sum plus the adds that were in flight when the
// server died; with an Idempotency-Key on every add (resent after the
// restart until answered, as the game does) it is exactly the acknowledged
// sum.

#include "tests/server/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace verbora::server::test {
namespace {

using nlohmann::json;

constexpr int kKills = 3;
constexpr int kWriters = 4;
constexpr int kAcksPerRound = 150;  // each kill comes after about this many answered adds

// What one client knows about its adds across the crashes.
struct Writer {
  int acknowledged = 0;
  int inFlight = 0;     // sent without a key and never answered: may or may not count
  std::string pending;  // with keys: the key of an add never answered, resent after the restart
  int next = 0;
};

class CrashTest : public ::testing::TestWithParam<std::tuple<std::string, bool>> {
 protected:
  static void TearDownTestSuite() { s_postgres.reset(); }

  void SetUp() override {
    if (std::get<0>(GetParam()) == "postgresql") {
      if (!s_postgres) s_postgres = std::make_unique<DurablePostgres>();
      if (s_postgres->url().empty())
        GTEST_SKIP() << "no PostgreSQL with fsync=on: " << s_postgres->error();
      m_flags = {"--db", s_postgres->url(), "--db-pool", "4"};
    }
    writeFixtureContent(m_folder.path() + "/content");
    // This test is about durability, not the per-address write limit.
    m_flags.insert(m_flags.end(),
                   {"--data", m_folder.path() + "/data", "--content", m_folder.path() + "/content",
                    "--threads", "2", "--writes-per-second", "0"});
    m_device = std::string("crash-") + (std::get<1>(GetParam()) ? "keys-" : "plain-") +
               std::get<0>(GetParam());
  }

  bool keyed() const { return std::get<1>(GetParam()); }

  std::unique_ptr<ServerProcess> start() {
    auto server = std::make_unique<ServerProcess>(m_flags);
    EXPECT_NE(server->port(), 0);
    return server;
  }

  HttpResponse add(HttpClient& http, const std::string& key) {
    std::vector<std::string> headers;
    if (!key.empty()) headers.push_back("Idempotency-Key: " + key);
    return http.post("/updatecoins.php", R"({"device_id":")" + m_device + R"(","total_stars":"1"})",
                     headers);
  }

  // With keys, the adds the crash left unanswered are resent with their own
  // keys until the restarted server answers them, waiting between tries.
  void resendPending(int port, std::vector<Writer>& writers) {
    HttpClient http(port);
    for (Writer& writer : writers) {
      for (int attempt = 0; !writer.pending.empty() && attempt < 20; ++attempt) {
        HttpResponse answer = add(http, writer.pending);
        if (answer.status == 200) {
          writer.acknowledged++;
          writer.pending.clear();
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(50 << std::min(attempt, 4)));
        }
      }
      ASSERT_TRUE(writer.pending.empty()) << "a resent add was never answered";
    }
  }

  static std::unique_ptr<DurablePostgres> s_postgres;
  TempFolder m_folder;
  std::vector<std::string> m_flags;
  std::string m_device;
};

std::unique_ptr<DurablePostgres> CrashTest::s_postgres;

TEST_P(CrashTest, KillNineUnderWriteLoadLosesNoAcknowledgedAdd) {
  std::vector<Writer> writers(kWriters);
  {
    auto server = start();
    HttpClient http(server->port());
    ASSERT_EQ(
        http.post("/updatecoins.php", R"({"device_id":")" + m_device + R"(","total_stars":"1000"})")
            .status,
        200);
  }
  int killedUnderLoad = 0;
  for (int round = 0; round < kKills; ++round) {
    auto server = start();
    ASSERT_NE(server->port(), 0);
    if (keyed()) resendPending(server->port(), writers);
    std::atomic<int> answered{0};
    std::atomic<bool> unexpected{false};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
      threads.emplace_back([&, w] {
        Writer& writer = writers[w];
        HttpClient http(server->port());
        for (;;) {
          std::string key;
          if (keyed()) key = "w" + std::to_string(w) + "-" + std::to_string(writer.next++);
          HttpResponse answer = add(http, key);
          if (answer.status == 200) {
            writer.acknowledged++;
            answered++;
          } else if (answer.status == 0) {
            // The server died with this add sent: it may have committed.
            if (keyed()) {
              writer.pending = key;
            } else {
              writer.inFlight++;
            }
            return;
          } else {
            unexpected = true;
            return;
          }
        }
      });
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (answered < kAcksPerRound && !unexpected && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    server->kill();
    for (auto& thread : threads) thread.join();
    ASSERT_FALSE(unexpected) << "an add got an answer other than 200";
    ASSERT_GE(answered.load(), kAcksPerRound) << "the server never got under load";
    killedUnderLoad++;
  }

  auto server = start();
  if (keyed()) resendPending(server->port(), writers);
  int acknowledged = 0, inFlight = 0;
  for (const Writer& writer : writers) {
    acknowledged += writer.acknowledged;
    inFlight += writer.inFlight;
  }
  HttpClient http(server->port());
  HttpResponse account =
      http.get("/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=" + m_device);
  ASSERT_EQ(account.status, 200);
  const int applied =
      std::stoi(json::parse(account.body)["data"]["total_stars"].get<std::string>()) - 1000;
  EXPECT_EQ(killedUnderLoad, kKills);
  if (keyed()) {
    EXPECT_EQ(applied, acknowledged) << "every keyed add counts exactly once";
  } else {
    EXPECT_GE(applied, acknowledged) << "an acknowledged add was lost";
    EXPECT_LE(applied, acknowledged + inFlight) << "more was applied than was ever sent";
  }
}

INSTANTIATE_TEST_SUITE_P(Storage, CrashTest,
                         ::testing::Combine(::testing::Values("sqlite", "postgresql"),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::get<0>(info.param) +
                                  (std::get<1>(info.param) ? "_keys" : "_no_keys");
                         });

}  // namespace
}  // namespace verbora::server::test
