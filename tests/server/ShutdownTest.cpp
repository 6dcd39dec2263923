// verbora-server stopped with SIGTERM while clients add coins: it must end
// by itself (the worker pool drains and its threads exit), answer nothing
// but 200 to the adds it takes, and keep every add it acknowledged.

#include "tests/server/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace verbora::server::test {
namespace {

using nlohmann::json;

// Each writer waits for an answer before it sends again and quits at the first one that is not
// 200, so at most six adds can end unanswered.
constexpr int kWriters = 6;
constexpr int kAcksBeforeStop = 200;

class ShutdownTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ShutdownTest, TermUnderWriteLoadEndsCleanlyAndKeepsEveryAcknowledgedAdd) {
  TempFolder folder;
  std::unique_ptr<PostgresDatabase> database;
  std::vector<std::string> flags;
  if (GetParam() == "postgresql") {
    database = std::make_unique<PostgresDatabase>();
    if (database->url().empty()) GTEST_SKIP() << "VERBORA_TEST_PG_URL is not set";
    flags = {"--db", database->url(), "--db-pool", "8"};
  }
  writeFixtureContent(folder.path() + "/content");
  flags.insert(flags.end(),
               {"--data", folder.path() + "/data", "--content", folder.path() + "/content",
                "--threads", "2", "--writes-per-second", "0"});
  const std::string device = "shutdown-" + GetParam();
  const std::string add = R"({"device_id":")" + device + R"(","total_stars":"1"})";

  int acknowledged = 0, unanswered = 0;
  {
    // The inner scope destroys this server before a second one is started on the same flags, so
    // the final balance is read from what was stored and not from this process's memory.
    ServerProcess server(flags);
    ASSERT_NE(server.port(), 0);
    {
      HttpClient http(server.port());
      // Sets the baseline: the final check subtracts these 1000 coins, so what remains counts
      // single-coin adds.
      ASSERT_EQ(
          http.post("/updatecoins.php", R"({"device_id":")" + device + R"(","total_stars":"1000"})")
              .status,
          200);
    }
    std::atomic<int> answered{0}, lost{0}, other{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
      writers.emplace_back([&] {
        HttpClient http(server.port());
        for (;;) {
          const int status = http.post("/updatecoins.php", add).status;
          if (status == 200) {
            ++answered;
          } else {
            // Status 0 is counted apart from error answers: with no reply, the client can't tell
            // whether the add was applied.
            ++(status == 0 ? lost : other);
            return;
          }
        }
      });
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The deadline keeps the test from waiting forever if the writers quit early or the server is
    // too slow; the count is checked below.
    while (answered < kAcksBeforeStop && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Must come before the joins: writers loop until an add fails, so joining them first would
    // never return while the server keeps answering.
    const int status = server.terminate();
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(status, 0) << "the server did not end by itself after SIGTERM";
    EXPECT_GE(answered.load(), kAcksBeforeStop) << "the server never got under load";
    EXPECT_EQ(other.load(), 0) << "an add taken during shutdown was answered with an error";
    // Read only after the joins, when the counters can no longer change.
    acknowledged = answered;
    unanswered = lost;
  }

  ServerProcess server(flags);
  ASSERT_NE(server.port(), 0);
  HttpClient http(server.port());
  HttpResponse account =
      http.get("/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=" + device);
  ASSERT_EQ(account.status, 200);
  const int applied =
      std::stoi(json::parse(account.body)["data"]["total_stars"].get<std::string>()) - 1000;
  // With 240 acknowledged and 3 unanswered adds, any balance from 1240 to 1243 passes.
  EXPECT_GE(applied, acknowledged) << "an acknowledged add was lost";
  EXPECT_LE(applied, acknowledged + unanswered) << "more was applied than was ever sent";
}

INSTANTIATE_TEST_SUITE_P(Server, ShutdownTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace verbora::server::test
