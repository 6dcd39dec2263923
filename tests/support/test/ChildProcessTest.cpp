/*
 * Exercises the process helpers, mostly with real /bin/sh children. It goes from the port parser
 * on plain strings to reading, stopping and timing out a piped child, then to finding a port
 * through a log file, and ends with runProgram and the two folder classes. Where a wait should end
 * because of an event, its limit is set far above the time needed, so that a pass cannot come from
 * the limit itself.
 */
#include "tests/support/ChildProcess.h"
#include "tests/support/ListeningPort.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ServerFolder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>

// The children here are small shell scripts: they stand in for a server that
// announces, hangs, ignores SIGTERM or dies early.
namespace verbora::testsupport {
namespace {

// An upper bound for waits that should end almost at once; it is reached only when something is
// broken.
constexpr auto kWatchdog = std::chrono::seconds(10);

// The whole text is the one argument of `sh -c`. Scripts that end in `exec sleep 30` replace the
// shell, so a signal sent to the child reaches the sleep itself.
std::vector<std::string> script(const std::string& text) { return {"/bin/sh", "-c", text}; }

TEST(ListeningPortTest, ParsesOnlyACompleteAnnouncement) {
  struct Case {
    const char* text;
    int port;
  };
  // The second row shows that the marker may stand anywhere in the line, the fourth that at least
  // one digit has to follow it.
  const Case cases[] = {
      {"listening port=8080\n", 8080},
      {"time=x level=info listening port=17 threads=2\n", 17},
      {"listening port=8080", 0},  // the writer may still be mid-number
      {"listening port=\n", 0},
      {"listening port=99999\n", 0},
      {"starting\n", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(parseListeningPort(c.text), c.port) << c.text;
}

TEST(ChildProcessTest, ReadsTheAnnouncedPortThenStopsWithSigterm) {
  ChildProcess child;
  ASSERT_TRUE(
      child.start(script("echo listening port=4242; echo more; exec sleep 30"), Redirect::pipe()));
  std::string line;
  EXPECT_EQ(readListeningPort(child, kWatchdog, &line), 4242);
  // The line keeps its newline, and the "more" that follows is not part of it.
  EXPECT_EQ(line, "listening port=4242\n");
  std::optional<Exit> exit = child.stop(kWatchdog);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->signal, SIGTERM);
  // status() folds a death by signal into the shell's convention: 128 + 15 = 143 for SIGTERM.
  EXPECT_EQ(exit->status(), 128 + SIGTERM);
  EXPECT_FALSE(child.isRunning());
}

TEST(ChildProcessTest, ReadLineEndsWhenTheChildClosesItsOutput) {
  ChildProcess child;
  ASSERT_TRUE(child.start(script("printf 'cannot bind'; exit 1"), Redirect::pipe()));
  std::string line;
  // A watchdog far beyond the test's own limit: only the end of output can end this read.
  EXPECT_EQ(readListeningPort(child, std::chrono::hours(1), &line), 0);
  // printf adds no newline, so this is an unfinished line handed over at the end of output.
  EXPECT_EQ(line, "cannot bind");
  std::optional<Exit> exit = child.waitFor(kWatchdog);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->status(), 1);
}

TEST(ChildProcessTest, ReadLineGivesUpAtItsTimeoutOnASilentChild) {
  ChildProcess child;
  ASSERT_TRUE(child.start(script("exec sleep 30"), Redirect::pipe()));
  EXPECT_EQ(child.readLine(std::chrono::milliseconds(100)), "");
  // Giving up on a read must not end the child.
  EXPECT_TRUE(child.isRunning());
}

TEST(ChildProcessTest, AChildThatIgnoresSigtermIsKilledAfterTheGrace) {
  ChildProcess child;
  // The script announces only once its trap is set, so SIGTERM cannot arrive first.
  ASSERT_TRUE(
      child.start(script("trap '' TERM; echo ready; while :; do sleep 1; done"), Redirect::pipe()));
  ASSERT_EQ(child.readLine(kWatchdog), "ready\n");
  // The empty optional sets a forced kill apart from an exit within the 200 ms; the child is gone
  // in both cases.
  EXPECT_FALSE(child.stop(std::chrono::milliseconds(200)).has_value());
  EXPECT_FALSE(child.isRunning());
}

TEST(ChildProcessTest, AMissingProgramFailsToStartWithAReason) {
  ChildProcess child;
  EXPECT_FALSE(child.start({"./no-such-program-here"}));
  EXPECT_NE(child.error().find("no-such-program-here"), std::string::npos);
  EXPECT_FALSE(child.isRunning());
}

TEST(ChildProcessTest, AnnouncementInAFileIsFoundAndAnEarlyExitEndsTheWait) {
  TempFolder folder("verbora-support-test");
  const auto log = folder.path() / "out.log";
  {
    // The inner scope ends this object before the second child truncates the same log.
    ChildProcess child;
    ASSERT_TRUE(
        child.start(script("echo listening port=5151; exec sleep 30"), Redirect::truncate(log)));
    EXPECT_EQ(awaitListeningPortInFile(child, log, kWatchdog), 5151);
  }
  ChildProcess dying;
  ASSERT_TRUE(
      dying.start(script("echo failed to open the database; exit 1"), Redirect::truncate(log)));
  std::string text;
  // A watchdog far beyond the test's own limit: only the exit can end this wait.
  EXPECT_EQ(awaitListeningPortInFile(dying, log, std::chrono::hours(1), &text), 0);
  EXPECT_EQ(text, "failed to open the database\n");
  // The wait itself noticed the exit through waitFor(), so no further wait is needed here.
  EXPECT_FALSE(dying.isRunning());
}

TEST(RunProgramTest, AnswersTheExitCodeOrMinusOne) {
  struct Case {
    std::vector<std::string> arguments;
    double seconds;
    int expected;
  };
  // In the shell `$$` is its own process id, so the third script kills itself. Its signal, the
  // overrun after 0.2 s and the missing program all give -1, while exit code 3 comes through
  // unchanged.
  const Case cases[] = {
      {script("exit 0"), 10, 0},
      {script("exit 3"), 10, 3},
      {script("kill -SEGV $$"), 10, -1},
      {script("exec sleep 30"), 0.2, -1},
      {{"./no-such-program-here"}, 10, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(runProgram(c.arguments, c.seconds), c.expected) << c.arguments.back();
}

TEST(RunProgramTest, CapturesStdoutAndStderrInOneFile) {
  TempFolder folder("verbora-support-test");
  const auto output = folder.path() / "run.txt";
  ASSERT_EQ(runProgram(script("echo out; echo err >&2"), 10, output), 0);
  std::ifstream in(output);
  // The exact match shows that both streams arrive in order and that neither overwrites the other.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "out\nerr\n");
}

TEST(ServerFolderTest, MissingBinariesLeaveItUnavailableWithTheReason) {
  TempFolder empty("verbora-support-test");
  // An empty folder serves as the binary folder, so the constructor returns before it makes a
  // temporary folder or runs the generator.
  ServerFolder folder(empty.path(), "verbora-support-test", 1);
  EXPECT_NE(folder.unavailable().find("is not built in"), std::string::npos)
      << folder.unavailable();
  EXPECT_TRUE(folder.path().empty());
}

TEST(TempFolderTest, IsUniqueAndRemovedWithItsContents) {
  std::filesystem::path kept;
  {
    // Both use one prefix, so only the generated suffix can tell them apart.
    TempFolder first("verbora-support-test");
    TempFolder second("verbora-support-test");
    EXPECT_NE(first.path(), second.path());
    std::filesystem::create_directories(first.path() / "a" / "b");
    std::ofstream(first.path() / "a" / "b" / "file") << "x";
    // A copy, because path() returns a reference that would dangle once `first` is gone.
    kept = first.path();
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

}  // namespace
}  // namespace verbora::testsupport
