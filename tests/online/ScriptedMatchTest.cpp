// End to end: `verbora match` with three headless games, one process each,
// against a real verbora-server (whose remote configuration names the
// realtime address) and a real verbora-realtime. Every device must play the
// same puzzle to one result and print the same ranking.
#include "tests/e2e/ServerRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ListeningPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace verbora {
namespace {

TEST(ScriptedMatch, ThreeDevicesMeetByCodeRaceAndSeeOneResult) {
  testsupport::ChildProcess realtime;
  ASSERT_TRUE(realtime.start({std::string(VERBORA_BIN_DIR) + "/verbora-realtime", "--port", "0",
                              "--host", "127.0.0.1", "--threads", "1"},
                             testsupport::Redirect::pipe()))
      << realtime.error();
  std::string first;
  const int port = testsupport::readListeningPort(realtime, std::chrono::seconds(30), &first);
  ASSERT_NE(port, 0) << first;
  const std::string url = "ws://127.0.0.1:" + std::to_string(port) + "/";
  // The server hands this to the games as "realtime_url".
  ::setenv("VERBORA_REALTIME_URL", url.c_str(), 1);
  // The generator takes no fewer crosswords than a bonus level can draw.
  testing::ServerRun server(30, 599);
  if (!server.unavailable().empty()) GTEST_SKIP() << server.unavailable();
  EXPECT_NE(server.get("remote-config").find(url), std::string::npos);

  testsupport::ChildProcess match;
  ASSERT_TRUE(match.start({std::string(VERBORA_BIN_DIR) + "/verbora", "match", "--players", "3",
                           "--server", server.baseUrl()},
                          testsupport::Redirect::pipe()))
      << match.error();
  std::vector<std::string> seen;
  std::string verdict;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(200);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string line = match.readLine(std::chrono::seconds(5));
    while (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.rfind("device ", 0) == 0) seen.push_back(line);
    if (line.rfind("every device", 0) == 0 || line.rfind("the devices saw", 0) == 0) {
      verdict = line;
      break;
    }
    if (!match.isRunning() && line.empty()) break;
  }
  auto exit = match.waitFor(std::chrono::seconds(30));
  ::unsetenv("VERBORA_REALTIME_URL");
  ASSERT_EQ(seen.size(), 3u) << verdict;
  EXPECT_EQ(verdict, "every device saw the same result");
  std::vector<std::string> results;
  for (const std::string& line : seen) {
    auto at = line.find("saw: ");
    ASSERT_NE(at, std::string::npos) << line;
    results.push_back(line.substr(at + 5));
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0], results[2]);
  EXPECT_EQ(results[0].rfind("winner Player ", 0), 0u) << results[0];
  for (const char* name : {"Player 1(", "Player 2(", "Player 3("}) {
    EXPECT_NE(results[0].find(name), std::string::npos) << name << " in " << results[0];
  }
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->status(), 0);
}

}  // namespace
}  // namespace verbora
