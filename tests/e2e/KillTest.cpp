// The real headless game (`verbora autoplay`) killed with SIGKILL at random
// moments of a level and its completion, restarted, again and again, against
// a real verbora-server; afterwards the server's account must hold exactly
// what the levels it counts as won pay: no level paid twice (a kill between
// the payment and the map's move used to replay and repay a level) and no
// won level lost (its result waits in the outbox on disk until answered).
// A FaultProxy holds every account write for a moment before the server
// gets it, so that many kills land while a level's result is on its way
// (written to the outbox, not yet answered; the proxy still delivers it after
// the game died, so the restart's resend must be recognised by its key).
// The number of kills is fixed and small, the random moments come from a
// fixed seed.

#include "core/StaticData.h"
#include "core/records/AccountRecords.h"
#include "engine/io/JsonRecord.h"
#include "tests/e2e/ServerRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FaultProxy.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <regex>
#include <thread>

namespace verbora::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kKills = 8;
// Levels 1 to 9 pay a fixed amount each; level 10 ends the league and adds
// the league's prize, which this test leaves out.
constexpr int kMostLevels = 9;

// The coin balances after each level that a run printed.
std::vector<int> coinsAfterEachLevel(const std::filesystem::path& output) {
  std::ifstream in(output);
  std::string text(std::istreambuf_iterator<char>(in), {});
  static const std::regex kLine(
      R"(level (\d+): words \d+, wrong attempts \d+, stars \d+, coins after (\d+))");
  std::vector<int> coins;
  for (std::sregex_iterator it(text.begin(), text.end(), kLine), end; it != end; ++it) {
    coins.push_back(std::stoi((*it)[2]));
  }
  return coins;
}

class KillTest : public ::testing::Test {
 protected:
  // Enough levels that the runs stay inside the first league: every point
  // lands in league_1 and no league-finish panel pays on the way.
  KillTest() : server(250, 599, proxy.baseUrl()) {}
  void SetUp() override {
    ASSERT_TRUE(proxy.unavailable().empty()) << proxy.unavailable();
    ASSERT_TRUE(server.unavailable().empty()) << server.unavailable();
    proxy.setTarget(server.port());
  }
  std::vector<std::string> autoplay(const std::string& device, int levels) const {
    return {std::string(VERBORA_BIN_DIR) + "/verbora",
            "autoplay",
            "--levels",
            std::to_string(levels),
            "--server",
            proxy.baseUrl(),
            "--data",
            (server.folder() / device).string(),
            "--device",
            device};
  }
  User_detail account(const std::string& device) const {
    User_data user;
    const std::string body =
        server.get("getmultiplayerrecord.php?game_id=" + std::string(StaticData::Game_ID) +
                   "&device_id=" + device);
    EXPECT_TRUE(io::fromJson(body, user)) << body;
    return user.data;
  }
  static int number(const std::string& text) { return text.empty() ? 0 : std::stoi(text); }

  testsupport::FaultProxy proxy;
  ServerRun server;
};

TEST_F(KillTest, KilledAtRandomMomentsTheServerPaysEachWonLevelExactlyOnce) {
  // A clean run gives what each level pays and how long one level takes.
  const auto referenceOutput = server.folder() / "reference.txt";
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(testsupport::runProgram(autoplay("reference", kMostLevels), 240, referenceOutput), 0);
  const double perLevel =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() /
      kMostLevels;
  std::vector<int> paidAfter = coinsAfterEachLevel(referenceOutput);  // balance after level i + 1
  ASSERT_EQ(paidAfter.size(), static_cast<std::size_t>(kMostLevels));
  paidAfter.insert(paidAfter.begin(), 1000);

  proxy.setFault(testsupport::Fault::Delay, 800ms, "POST /updatecoins.php");
  std::mt19937 random(16);
  std::uniform_real_distribution<double> moment(0.0, 1.5 * perLevel + 1.0);
  std::uniform_real_distribution<double> afterResult(0.0, 1.2);
  int killedRunning = 0;
  int killedWithPending = 0;
  const auto outboxFile = server.folder() / "killed" / "outbox.json";
  auto pendingOnDisk = [&] {
    std::ifstream in(outboxFile);
    std::string text(std::istreambuf_iterator<char>(in), {});
    return text.find("\"kind\":\"level\"") != std::string::npos;
  };
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE(kill);
    if (number(account("killed").league_level) > kMostLevels - 2) break;
    testsupport::ChildProcess game;
    ASSERT_TRUE(game.start(autoplay("killed", 1), testsupport::Redirect::discard(),
                           testsupport::Redirect::discard()))
        << game.error();
    if (kill % 2 == 0) {
      // Anywhere in the run: start-up, play, completion, the map.
      std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
    } else {
      // Once the level's result is on disk, at a random point of its way to
      // the server: before the proxy hands it on, or after.
      const auto deadline = std::chrono::steady_clock::now() + 60s;
      while (!pendingOnDisk() && game.isRunning() && !game.waitFor(0ms) &&
             std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(2ms);
      }
      std::this_thread::sleep_for(std::chrono::duration<double>(afterResult(random)));
    }
    if (!game.waitFor(0ms)) {
      ++killedRunning;
      game.kill();
    }
    if (pendingOnDisk()) ++killedWithPending;
  }
  std::printf("kills while running: %d of %d; with a level result still on disk: %d\n",
              killedRunning, kKills, killedWithPending);
  EXPECT_GT(killedRunning, kKills / 2) << "the moments must fall inside the runs";

  EXPECT_GE(killedWithPending, kKills / 4) << "too few kills caught a level result on its way";

  // One clean run sends whatever the last kill left and plays one more level.
  proxy.setFault(testsupport::Fault::None);
  ASSERT_EQ(testsupport::runProgram(autoplay("killed", 1), 240), 0);
  std::ifstream outbox(server.folder() / "killed" / "outbox.json");
  std::string pending(std::istreambuf_iterator<char>(outbox), {});
  EXPECT_EQ(pending, R"({"pending":[]})");

  const User_detail after = account("killed");
  const int won = number(after.league_level) - 1;
  ASSERT_GE(won, 1);
  ASSERT_LE(won, kMostLevels);
  const int paid = paidAfter[static_cast<std::size_t>(won)] - 1000;
  EXPECT_EQ(number(after.total_stars), 1000 + paid) << won << " levels won";
  EXPECT_EQ(number(after.league_1), paid) << won << " levels won";
  const User_detail reference = account("reference");
  EXPECT_EQ(number(reference.league_level), kMostLevels + 1);
  EXPECT_EQ(number(reference.total_stars), paidAfter.back());
}

}  // namespace
}  // namespace verbora::testing
