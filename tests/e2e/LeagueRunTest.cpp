// A long run end to end: a fresh account placed at level 38 through the
// server's update route plays 25 levels with the scripted player (pointer
// events only) on the real app scenes against a real verbora-server, through
// two bonus crosswords (levels 44 and 55) and across a league boundary.
// Afterwards the server's account holds the league, the league level and the
// points in the field of the league each level was won in, and the map shows
// the next level as its only tappable node.

#include "app/review/ScriptedPlayer.h"
#include "app/scenes/AccountPlacement.h"
#include "app/scenes/AppServices.h"
#include "app/scenes/SceneRegistry.h"
#include "core/DataController.h"
#include "core/LeagueRanges.h"
#include "core/Scenes.h"
#include "core/StaticData.h"
#include "core/records/AccountRecords.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/DataFolder.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Prefs.h"
#include "engine/io/WebClient.h"
#include "home/HomePanel.h"
#include "home/Level.h"
#include "tests/e2e/ServerRun.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace verbora::testing {
namespace {

constexpr const char* kDevice = "e2e-league-run";
constexpr int kFirst = 38;
constexpr int kLevels = 25;
// 60 word-search levels make 66 entries with a bonus entry after every ten
// (11, 22, 33, 44, 55, 66); 600 crosswords let every bonus level open one.
constexpr int kWordSearchLevels = 60;
constexpr int kCrosswords = 600;

TEST(LeagueRun, AFreshAccountAtLevel38PlaysTwentyFiveLevelsAcrossALeague) {
  ServerRun server(kWordSearchLevels, kCrosswords);
  ASSERT_TRUE(server.unavailable().empty()) << server.unavailable();
  // The game reads the crossword catalogue from the content folder.
  ::setenv("VERBORA_CONTENT_DIR", (server.folder() / "content").c_str(), 1);

  ASSERT_EQ(scenes::placeNewAccount(server.baseUrl(), kDevice, kFirst), "");
  EXPECT_NE(scenes::placeNewAccount(server.baseUrl(), kDevice, kFirst), "")
      << "a known device is not placed again";

  testsupport::TempFolder client("verbora-e2e-league");
  io::DataFolder folder(client.path());
  io::Prefs prefs(client.path() / "prefs.sqlite");
  scenes::AppServices services;
  services.prefs = &prefs;
  services.folder = &folder;
  services.serverUrl = server.baseUrl();
  services.deviceId = kDevice;
  engine::Engine engine;
  scenes::registerGameScenes(engine, services);
  engine.scenes().loadScene(Scenes::kStartupIndex);

  review::ScriptedPlayer player(engine, prefs, review::ScriptedPlayer::Goal::Levels, kLevels);
  auto run = [&](auto done, double seconds) {
    for (double t = 0; t < seconds && !done(); t += 1.0 / 60.0) {
      io::WebClient::instance().pollFor(std::chrono::milliseconds(1));
      engine.frame(1.0 / 60.0);
      player.tick();
    }
    return done();
  };
  ASSERT_TRUE(run([&] { return player.isFinished(); }, 60.0 * 60.0)) << "the run never ended";
  ASSERT_EQ(player.failure(), "");

  const std::vector<review::LevelReport>& reports = player.reports();
  ASSERT_EQ(reports.size(), static_cast<std::size_t>(kLevels));
  std::vector<int> bonus;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].level, kFirst + static_cast<int>(i));
    EXPECT_FALSE(reports[i].skipped) << "level " << reports[i].level;
    EXPECT_GT(reports[i].words, 0);
    EXPECT_EQ(reports[i].wrongAttempts, 0);
    if (reports[i].bonus) bonus.push_back(reports[i].level);
  }
  EXPECT_EQ(bonus, (std::vector<int>{44, 55}));

  // The map: the next level is the only tappable node.
  DataController* data = DataController::Instance();
  ASSERT_NE(data, nullptr);
  const int next = kFirst + kLevels;
  EXPECT_EQ(data->currentLeagueLevel, next);
  HomePanel* home = HomePanel::Instance();
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(run([&] { return !home->isReturnAnimating(); }, 10.0));
  std::vector<int> tappable;
  engine::Node& nodes = *home->levelParent;
  for (std::size_t i = 0; i < nodes.childCount(); ++i) {
    if (auto* level = nodes.child(i).getComponent<Level>(); level && level->isTappable())
      tappable.push_back(level->id);
  }
  EXPECT_EQ(tappable, std::vector<int>{next});

  // The server's account. The leagues over this content: the league of the
  // first level and of the last one differ (the run crossed a boundary).
  const std::vector<LeaderboardData> leagues = namedLeagues(66, {});
  const int firstLeague = leagueHolding(leagues, kFirst);
  const int lastLeague = leagueHolding(leagues, next - 1);
  ASSERT_EQ(lastLeague, firstLeague + 1) << "the run must cross one league boundary";
  const int boundary = leagues[static_cast<std::size_t>(firstLeague - 1)].endLevel;
  // 15 points for a flawless word search (10 + 5), 55 for a flawless
  // crossword (50 + 5), in the league the level belongs to.
  int expected[5] = {0, 0, 0, 0, 0};
  for (const review::LevelReport& line : reports) {
    expected[line.level <= boundary ? firstLeague : lastLeague] += line.bonus ? 55 : 15;
  }
  User_detail stored;
  auto account = [&] {
    User_data user;
    const std::string body =
        server.get("getmultiplayerrecord.php?game_id=" + std::string(StaticData::Game_ID) +
                   "&device_id=" + kDevice);
    EXPECT_TRUE(io::fromJson(body, user)) << body;
    return user.data;
  };
  // The last level's updates may still be on their way.
  EXPECT_TRUE(run([&] { return (stored = account()).league_level == std::to_string(next); }, 20.0));
  EXPECT_EQ(stored.current_league, std::to_string(lastLeague));
  const std::string* fields[] = {&stored.league_1, &stored.league_2, &stored.league_3,
                                 &stored.league_4};
  for (int league = 1; league <= 4; ++league) {
    EXPECT_EQ(*fields[league - 1], std::to_string(expected[league])) << "league_" << league;
  }
  ::unsetenv("VERBORA_CONTENT_DIR");
}

// The same through the program's own verb: --from-level places a fresh
// account, a bonus level gets a line that says so, and --device with --data
// continue that account in a later run.
TEST(LeagueRun, TheAutoplayVerbPlaysABonusLevelAndContinuesTheAccount) {
  ServerRun server(kWordSearchLevels, kCrosswords);
  ASSERT_TRUE(server.unavailable().empty()) << server.unavailable();
  testsupport::TempFolder work("verbora-e2e-verb");
  const std::string program = std::string(VERBORA_BIN_DIR) + "/verbora";
  const std::string data = (work.path() / "client").string();
  auto run = [&](std::vector<std::string> extra, const std::filesystem::path& output) {
    std::vector<std::string> arguments{program,    "autoplay", "--server", server.baseUrl(),
                                       "--device", "e2e-verb", "--data",   data};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    ::setenv("VERBORA_CONTENT_DIR", (server.folder() / "content").c_str(), 1);
    const int code = testsupport::runProgram(arguments, 240, output);
    ::unsetenv("VERBORA_CONTENT_DIR");
    return code;
  };
  auto text = [](const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto first = work.path() / "first.txt";
  ASSERT_EQ(run({"--from-level", "44", "--levels", "2"}, first), 0) << text(first);
  const std::string played = text(first);
  EXPECT_NE(played.find("placed device e2e-verb at level 44"), std::string::npos) << played;
  EXPECT_TRUE(std::regex_search(
      played,
      std::regex(
          R"(level 44: bonus level \(crossword\), words [1-9]\d*, wrong attempts 0, coins after \d+)")))
      << played;
  EXPECT_NE(played.find("level 45: words"), std::string::npos) << played;

  const auto second = work.path() / "second.txt";
  ASSERT_EQ(run({"--levels", "1"}, second), 0) << text(second);
  EXPECT_NE(text(second).find("level 46: words"), std::string::npos) << text(second);
  // A known device is not placed again.
  const auto third = work.path() / "third.txt";
  EXPECT_EQ(run({"--from-level", "10", "--levels", "1"}, third), 1) << text(third);
}

}  // namespace
}  // namespace verbora::testing
