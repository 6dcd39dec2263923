// Timed play end to end: the program's scripted player wins today's daily
// challenge and a running event against a real verbora-server, and the
// server's account changes by exactly the level's coins plus the reward; a
// second try of each is refused without paying anything.

#include "core/StaticData.h"
#include "core/records/AccountRecords.h"
#include "core/records/ContentRecords.h"
#include "core/records/EventSchedule.h"
#include "engine/io/Clock.h"
#include "engine/io/JsonRecord.h"
#include "tests/e2e/ServerRun.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace verbora::testing {
namespace {

constexpr const char* kDevice = "e2e-timed-player";
// What a won word-search level pays before the event's own reward.
constexpr int kLevelCoins = 10;

struct Balances {
  int coins = 0, lens = 0, bullseye = 0, compass = 0;
};

class TimedPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.unavailable().empty()) << server.unavailable();
    ASSERT_TRUE(io::fromJson(server.get("verbora_json2"), content));
  }

  // Runs the scripted player with `arguments`; its exit code, output in `*text`.
  int autoplay(std::vector<std::string> arguments, std::string* text) {
    const auto output = server.folder() / ("run" + std::to_string(++m_runs) + ".txt");
    std::vector<std::string> command = {std::string(VERBORA_BIN_DIR) + "/verbora",
                                        "autoplay",
                                        "--server",
                                        server.baseUrl(),
                                        "--data",
                                        (server.folder() / "client").string(),
                                        "--device",
                                        kDevice};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const int code = testsupport::runProgram(command, 240, output);
    std::ifstream in(output);
    text->assign(std::istreambuf_iterator<char>(in), {});
    return code;
  }

  Balances balances() {
    User_data user;
    const std::string body =
        server.get("getmultiplayerrecord.php?game_id=" + std::string(StaticData::Game_ID) +
                   "&device_id=" + kDevice);
    EXPECT_TRUE(io::fromJson(body, user)) << body;
    const User_detail& d = user.data;
    return {std::atoi(d.total_stars.c_str()), std::atoi(d.bombs.c_str()),
            std::atoi(d.rockets.c_str()), std::atoi(d.hints.c_str())};
  }

  // The balances after a win paying `amount` of `type` on top of `before`.
  static Balances paid(Balances before, const std::string& type, int amount) {
    before.coins += kLevelCoins;
    if (type == "coins") before.coins += amount;
    if (type == "lens") before.lens += amount;
    if (type == "bullseye") before.bullseye += amount;
    if (type == "compass") before.compass += amount;
    return before;
  }

  static void expectEqual(const Balances& a, const Balances& b) {
    EXPECT_EQ(a.coins, b.coins);
    EXPECT_EQ(a.lens, b.lens);
    EXPECT_EQ(a.bullseye, b.bullseye);
    EXPECT_EQ(a.compass, b.compass);
  }

  ServerRun server{12};
  GameJson content;
  int m_runs = 0;
};

TEST_F(TimedPlayTest, AWonChallengeAndAWonEventPayExactlyTheirRewardsOnce) {
  std::string text;
  // A first level makes the account, so that the balances before the wins are known.
  ASSERT_EQ(autoplay({"--levels", "1"}, &text), 0) << text;
  Balances before = balances();

  // A fresh player's rotation starts today with the first challenge; its
  // reward is 300 coins or 5 of a power-up whatever the content says.
  ASSERT_FALSE(content.dailychallenge.empty());
  const std::string challengeType = content.dailychallenge[0].event_reward_type;
  ASSERT_EQ(autoplay({"--daily"}, &text), 0) << text;
  EXPECT_NE(text.find("daily challenge: won"), std::string::npos) << text;
  Balances afterChallenge = balances();
  expectEqual(afterChallenge, paid(before, challengeType, challengeType == "coins" ? 300 : 5));

  ASSERT_EQ(autoplay({"--daily"}, &text), 0) << text;
  EXPECT_NE(text.find("daily challenge: already won today"), std::string::npos) << text;
  expectEqual(balances(), afterChallenge);

  const GameEvents* running = nullptr;
  for (const GameEvents& event : content.events) {
    if (classifyEvent(event, io::Clock::instance().now()) == EventPhase::Running) {
      running = &event;
      break;
    }
  }
  ASSERT_NE(running, nullptr) << "the generated content has an event running today";
  const std::string id = std::to_string(running->event_id);
  ASSERT_EQ(autoplay({"--event", id}, &text), 0) << text;
  EXPECT_NE(text.find("event " + id + ": won"), std::string::npos) << text;
  Balances afterEvent = balances();
  expectEqual(afterEvent,
              paid(afterChallenge, running->event_reward_type, running->event_reward_value));

  // Won once: the card is locked and nothing more is paid.
  EXPECT_NE(autoplay({"--event", id}, &text), 0);
  expectEqual(balances(), afterEvent);
}

}  // namespace
}  // namespace verbora::testing
