/*
 * Tests ServerProcess against a generated script whose args.txt lets the tests check the command
 * line as well as the port. The script's own folder doubles as the data folder, so server.log
 * lands beside it. One test covers start, restart and stop; the other covers two failed starts, a
 * server that exits without announcing and a binary that does not exist.
 */
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

// The "server" here is a small shell script standing in for verbora-server:
// it records its arguments, announces a port (or not) and waits.
namespace verbora::testsupport {
namespace {

// The arguments are saved before `body` runs, so args.txt is complete by the time a port is
// announced. The script is launched directly by its path, hence the execute permission.
std::filesystem::path writeScript(const std::filesystem::path& folder, const std::string& body) {
  std::filesystem::path path = folder / "server.sh";
  std::ofstream(path) << "#!/bin/sh\necho \"$@\" > \"" << (folder / "args.txt").string() << "\"\n"
                      << body;
  ::chmod(path.c_str(), 0755);
  return path;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ServerProcessTest, StartsOnLoopbackReadsItsPortAndStopsIt) {
  // Declared first and so destroyed last: its limit also covers stopping the server and removing
  // the folder.
  Watchdog watchdog(std::chrono::seconds(30));
  TempFolder folder("verbora-server-process");
  auto binary =
      writeScript(folder.path(), "echo 'level=info listening port=4321'\nexec sleep 30\n");
  ServerProcess server(binary, folder.path(), folder.path() / "content");

  ASSERT_TRUE(server.start(0, {"--ad-show", "1"})) << server.error();
  // The script opens no socket; 4321 comes purely from its printed line, although port 0 was asked
  // for.
  EXPECT_EQ(server.port(), 4321);
  EXPECT_EQ(server.url(), "http://127.0.0.1:4321/");
  const std::string args = readFile(folder.path() / "args.txt");
  EXPECT_NE(args.find("--port 0 --host 127.0.0.1"), std::string::npos) << args;
  EXPECT_NE(args.find("--content " + (folder.path() / "content").string()), std::string::npos)
      << args;
  EXPECT_NE(args.find("--ad-show 1"), std::string::npos) << args;

  // A second start stops the first and starts afresh on the port asked for.
  ASSERT_TRUE(server.start(4321)) << server.error();
  // The script rewrites args.txt on each run, so the new port here proves that it ran again.
  EXPECT_NE(readFile(folder.path() / "args.txt").find("--port 4321"), std::string::npos);
  server.stop();
  server.stop();  // stopping twice is harmless
}

TEST(ServerProcessTest, AServerThatNeverAnnouncesOrCannotStartIsReported) {
  Watchdog watchdog(std::chrono::seconds(30));
  TempFolder folder("verbora-server-process");
  ServerProcess silent(writeScript(folder.path(), "echo starting\nexit 3\n"), folder.path(),
                       folder.path());
  // The script exits at once, which ends the wait early; five seconds is only the bound.
  EXPECT_FALSE(silent.start(0, {}, std::chrono::seconds(5)));
  EXPECT_NE(silent.error().find("did not report its port"), std::string::npos) << silent.error();
  EXPECT_EQ(silent.port(), 0);

  ServerProcess missing(folder.path() / "no-such-server", folder.path(), folder.path());
  EXPECT_FALSE(missing.start(0, {}, std::chrono::seconds(5)));
  EXPECT_FALSE(missing.error().empty());
}

}  // namespace
}  // namespace verbora::testsupport
