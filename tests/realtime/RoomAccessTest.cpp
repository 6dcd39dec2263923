// Who may try room codes, and how fast; and what a refused hello says.

#include "tests/realtime/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace verbora::realtime::test {
namespace {

// Sends `count` joins for codes nobody holds and returns the answers.
std::vector<std::string> guess(Player& guesser, int first, int count) {
  std::vector<std::string> answers;
  for (int i = 0; i < count; ++i) {
    guesser.client.joinRoom(std::to_string(first + i));
    answers.push_back(guesser.waitFor("join_failed"));
  }
  return answers;
}

std::size_t countOf(const std::vector<std::string>& answers, const std::string& prefix) {
  std::size_t count = 0;
  for (const std::string& answer : answers) count += answer.starts_with(prefix);
  return count;
}

TEST(RoomAccessTest, GuessingCodesIsRateLimitedPerConnectionAndPerAddress) {
  RealtimeProcess server({"--join-rate", "0.01", "--join-burst", "10", "--address-join-rate",
                          "0.01", "--address-join-burst", "25"});
  Player host(server.url(), "Ann");
  createRoom(host, "500001");  // one attempt of the address's 25

  // One connection: its own ten, then refusals, and the room it would have
  // found stays hidden behind them.
  Player guesser(server.url(), "Eve");
  std::vector<std::string> answers = guess(guesser, 400000, 12);
  EXPECT_EQ(countOf(answers, "join_failed not_found Room does not exist"), 10u);
  EXPECT_EQ(countOf(answers, "join_failed rate_limited Too many attempts, try again later"), 2u);
  guesser.client.joinRoom("500001");
  EXPECT_EQ(guesser.waitFor("join_failed"),
            "join_failed rate_limited Too many attempts, try again later");
  ASSERT_TRUE(guesser.client.createRoom("500001"));  // "exists" would confirm the code as well
  EXPECT_EQ(guesser.waitFor("create_failed"),
            "create_failed rate_limited Too many attempts, try again later");

  // Fresh connections from the same address share what is left of its 25.
  Player second(server.url(), "Eve2");
  std::vector<std::string> more = guess(second, 410000, 10);
  Player third(server.url(), "Eve3");
  std::vector<std::string> rest = guess(third, 420000, 10);
  more.insert(more.end(), rest.begin(), rest.end());
  EXPECT_EQ(countOf(more, "join_failed not_found"), 25u - 1 - 14);
  EXPECT_EQ(countOf(more, "join_failed rate_limited"), 20u - (25 - 1 - 14));
}

TEST(RoomAccessTest, ARefusedHelloSaysWhyAndClosesAtOnce) {
  // The hello timeout is far beyond the test's watchdog: only an immediate
  // close passes.
  RealtimeProcess server({"--hello-timeout", "600"});
  RealtimeClient client;
  std::vector<std::string> seen;
  client.handlers.onError = [&](const Error& error) { seen.push_back("error " + error.code); };
  client.handlers.onDisconnected = [&](const std::string& cause) {
    seen.push_back("disconnected " + cause);
  };
  ASSERT_TRUE(client.connect(server.url(), std::string(200, 'd'), "Ann"));
  auto deadline = std::chrono::steady_clock::now() + kWatchdog;
  while (seen.size() < 2 && std::chrono::steady_clock::now() < deadline)
    client.pollFor(std::chrono::milliseconds(20));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "error bad_user_id");
  EXPECT_NE(seen[1].find("code 1008"), std::string::npos) << seen[1];
  EXPECT_NE(seen[1].find("user_id"), std::string::npos) << seen[1];
}

TEST(RoomAccessTest, ALongNicknameIsCutToFitRatherThanRefused) {
  RealtimeProcess server({"--hello-timeout", "600"});
  // 71 bytes: one letter, then 35 two-byte characters; byte 64 falls inside
  // the 32nd of them, which is left out whole.
  std::string longName = "x";
  for (int i = 0; i < 35; ++i) longName += "\xc3\xa9";
  Player host(server.url(), longName);
  createRoom(host, "600006");
  Player guest(server.url(), "Bob");
  joinRoom(guest, "600006");
  ASSERT_EQ(guest.client.players().size(), 2u);
  EXPECT_EQ(guest.client.players()[0].nickname, longName.substr(0, 63));
}

}  // namespace
}  // namespace verbora::realtime::test
