// The scripted player through the program's own verb, against a real
// server: it plays levels from the current one, one line each; a later run
// continues where the last stopped, across a league's end, and stops at the
// first bonus (crossword) level with a line saying so.

#include "tests/support/RunProgram.h"
#include "tests/support/ServerFolder.h"
#include "tests/support/ServerProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace verbora::testing {
namespace {

using testsupport::runProgram;

struct Line {
  int level, words, wrong, stars, coins;
};

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<Line> levelLines(const std::filesystem::path& output) {
  std::ifstream in(output);
  std::string text(std::istreambuf_iterator<char>(in), {});
  static const std::regex kLine(
      R"(level (\d+): words (\d+), wrong attempts (\d+), stars (\d+), coins after (\d+))");
  std::vector<Line> lines;
  for (std::sregex_iterator it(text.begin(), text.end(), kLine), end; it != end; ++it) {
    const std::smatch& m = *it;
    lines.push_back(
        {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])});
  }
  return lines;
}

TEST(Autoplay, PlaysLevelsFromTheCurrentOneAndReportsEach) {
  testsupport::ServerFolder root(VERBORA_BIN_DIR, "verbora-app-test", 12);
  ASSERT_TRUE(root.unavailable().empty()) << root.unavailable();
  testsupport::ServerProcess server(root.serverBinary(), root.data(), root.content());
  ASSERT_TRUE(server.start()) << server.error();
  const std::string program = std::string(VERBORA_BIN_DIR) + "/verbora";
  const std::string data = (root.path() / "client").string();
  auto run = [&](int levels, const std::filesystem::path& output) {
    return runProgram({program, "autoplay", "--levels", std::to_string(levels), "--server",
                       server.url(), "--data", data, "--device", "app-autoplay-test"},
                      240, output);
  };

  const auto first = root.path() / "first.txt";
  ASSERT_EQ(run(2, first), 0);
  std::vector<Line> lines = levelLines(first);
  ASSERT_EQ(lines.size(), 2u);
  int coins = 1000;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].level, int(i) + 1);
    EXPECT_GT(lines[i].words, 0);
    // A player who traces only answers makes no wrong attempt and earns full stars.
    EXPECT_EQ(lines[i].wrong, 0);
    EXPECT_EQ(lines[i].stars, 3);
    EXPECT_GT(lines[i].coins, coins) << "a won level pays coins";
    coins = lines[i].coins;
  }

  const auto second = root.path() / "second.txt";
  ASSERT_EQ(run(1, second), 0);
  lines = levelLines(second);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, 3) << "the second run continues from the current level";
  EXPECT_GT(lines[0].coins, coins) << "the balance is the server's, carried over";

  // On through the bonus crossword after level 10 to the last level of the
  // content, more levels than the content has: the run plays every one,
  // says that the content is finished and stops cleanly.
  const auto third = root.path() / "third.txt";
  ASSERT_EQ(run(20, third), 0) << readText(third);
  lines = levelLines(third);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().level, 4);
  EXPECT_GT(lines.back().level, 11);
  const std::string text = readText(third);
  EXPECT_NE(text.find("level 11: bonus level (crossword), words"), std::string::npos) << text;
  EXPECT_NE(text.find("every level of the content is played (the last is level " +
                      std::to_string(lines.back().level) + ")"),
            std::string::npos)
      << text;
}

TEST(Autoplay, RefusesAMissingLevelCount) {
  const std::string program = std::string(VERBORA_BIN_DIR) + "/verbora";
  EXPECT_EQ(runProgram({program, "autoplay"}, 30), 2);
  EXPECT_EQ(runProgram({program, "autoplay", "--levels", "0"}, 30), 2);
  EXPECT_EQ(runProgram({program, "autoplay", "--levels", "2", "--bogus"}, 30), 2);
}

}  // namespace
}  // namespace verbora::testing
