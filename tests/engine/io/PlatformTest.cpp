/*
 * Exercises the clipboard, the URL opener, percent-encoding and the log through their public
 * calls. The clipboard backend, the URL opener, the log sink and the log switches outlive a single
 * test, so a test that changes one sets it back before it ends. For the sinks that collect lines
 * this is a must, because they hold references to the test's local variables. Two tests also alter
 * PATH and restore it before they check the outcome.
 */
#include "engine/io/Clipboard.h"
#include "engine/io/Log.h"
#include "engine/io/OpenUrl.h"
#include "engine/io/UrlEncode.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace verbora::io {
namespace {

TEST(Clipboard, MemoryByDefaultAndReplaceable) {
  Clipboard::setText("482913");
  EXPECT_EQ(Clipboard::getText(), "482913");

  // Counts through a pointer to a local of the test, because install() takes ownership of the
  // backend and leaves the test no handle to ask.
  struct Counting final : ClipboardBackend {
    int* writes;
    explicit Counting(int* count) : writes(count) {}
    void setText(std::string_view) override { ++*writes; }
    std::string getText() const override { return "from the window"; }
  };
  int writes = 0;
  Clipboard::install(std::make_unique<Counting>(&writes));
  Clipboard::setText("x");
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(Clipboard::getText(), "from the window");
  // Passing nullptr brings back a plain in-memory clipboard. It starts empty: neither "482913"
  // from before the swap nor "x", which went to the counting backend, shows up.
  Clipboard::install(nullptr);
  EXPECT_EQ(Clipboard::getText(), "");
}

TEST(OpenUrl, OnlyWebAndMailAddressesReachTheOpener) {
  auto recorder = std::make_unique<RecordingUrlOpener>();
  // Taken before the move, since the recorder belongs to the installed opener afterwards. It must
  // be read before that opener is replaced at the end of the test.
  RecordingUrlOpener* opened = recorder.get();
  installUrlOpener(std::move(recorder));
  setLogSink([](std::string_view) {});
  struct Case {
    const char* url;
    bool accepted;
  };
  const Case cases[] = {
      {"https://example.org/privacy", true},
      {"HTTP://example.org", true},
      {"mailto:feedback@example.org?subject=Verbora", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"mailto:", false},
      {"--help", false},
      {"https://a.org/ x", false},
      {"https://a.org/\nx", false},
      {"example.org", false},
      {"", false},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(openUrl(c.url), c.accepted);
    if (c.accepted) expected.emplace_back(c.url);
  }
  setLogSink(nullptr);
  // Comparing the whole list shows that accepted addresses arrive in order and unchanged, with
  // "HTTP" still in capitals, and that no refused one slipped through.
  EXPECT_EQ(opened->opened(), expected);
  installUrlOpener(nullptr);
}

// The real opener runs the program with an argument list: shell syntax in
// the address arrives verbatim. A stand-in xdg-open on PATH records it.
TEST(OpenUrl, XdgOpenerPassesTheAddressAsOneArgument) {
  testsupport::TempFolder temp{"verbora-io"};
  const auto script = temp.path() / "xdg-open";
  const auto output = temp.path() / "arguments";
  {
    std::ofstream file(script);
    // The script writes the argument count and the first argument to a ".part" file and then
    // renames it. A rename within one folder is atomic, so once the waiting loop sees the final
    // name, the content is complete.
    file << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << output.string() << ".part\"\n"
         << "mv \"" << output.string() << ".part\" \"" << output.string() << "\"\n";
  }
  ::chmod(script.c_str(), 0755);
  const char* oldPath = std::getenv("PATH");
  // Copied into a string because the setenv call below may invalidate the pointer that getenv
  // returned.
  std::string savedPath = oldPath ? oldPath : "";
  ::setenv("PATH", (temp.path().string() + ":" + savedPath).c_str(), 1);

  // A shell would split this at ";" and "&", turn ${IFS} into a space and run the id command. As a
  // plain argument it stays one string.
  const std::string url = "https://example.org/?a=1;touch${IFS}pwned&b=$(id)";
  XdgUrlOpener opener;
  bool started = opener.open(url);
  ::setenv("PATH", savedPath.c_str(), 1);
  // Checked only after PATH is back, because a failed ASSERT leaves the test at once.
  ASSERT_TRUE(started);

  // Watchdog: the stand-in finishes at once; give up after ten seconds.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(output) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(output);
  std::stringstream text;
  text << in.rdbuf();
  // The leading "1" is the number of arguments the script received, so an address split into
  // pieces would show up here as a larger count.
  EXPECT_EQ(text.str(), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "pwned"));
}

TEST(OpenUrl, MissingProgramIsReportedAsFailure) {
  const char* oldPath = std::getenv("PATH");
  std::string savedPath = oldPath ? oldPath : "";
  // With an empty folder as the whole PATH there is no xdg-open to find, so starting it must fail.
  testsupport::TempFolder empty{"verbora-io"};
  ::setenv("PATH", empty.path().c_str(), 1);
  setLogSink([](std::string_view) {});
  XdgUrlOpener opener;
  bool started = opener.open("https://example.org");
  setLogSink(nullptr);
  ::setenv("PATH", savedPath.c_str(), 1);
  EXPECT_FALSE(started);
}

TEST(UrlEncode, KeepsUnreservedAndEncodesTheRest) {
  EXPECT_EQ(urlEncode("AZaz09-._~"), "AZaz09-._~");
  // Encoding works on UTF-8 bytes: "é" is the two bytes C3 A9 and becomes %C3%A9. A space becomes
  // %20, not "+", and a literal "+" becomes %2B.
  EXPECT_EQ(urlEncode("a b&c=d/é?#%+"), "a%20b%26c%3Dd%2F%C3%A9%3F%23%25%2B");
  // The explicit length keeps the leading NUL; without it the string would end before its first
  // byte.
  EXPECT_EQ(urlEncode(std::string("\0\xff", 2)), "%00%FF");
}

TEST(Log, LinesAreStructuredEscapedAndDebugFollowsTheSwitch) {
  std::vector<std::string> lines;
  setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  logInfo("web", "request finished", {{"status", 404}, {"url", "http://h/a b"}, {"ok", false}});
  logDebug("web", "hidden");
  setDebugLogging(true);
  logDebug("web", "shown", {{"text", "line\nbreak \"q\""}});
  setDebugLogging(false);
  setLogSink(nullptr);
  // Three calls were made, but debug lines are off until the switch is set, so "hidden" never
  // reaches the sink.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(
      lines[0],
      R"(level=info component=web msg="request finished" status=404 url="http://h/a b" ok=false)");
  // In a raw string \n is a backslash and an "n": the newline in the value is escaped, so one
  // entry stays on one line. Values with spaces or quotes are quoted, while a plain word such as
  // "shown" is not.
  EXPECT_EQ(lines[1], R"(level=debug component=web msg=shown text="line\nbreak \"q\"")");
}

TEST(Log, ServersTurnInfoOffAndTimestampsOn) {
  std::vector<std::string> lines;
  setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  // Turning info off drops "request" but lets the warning through, so the two collected lines are
  // the warning and, once info is on again, "listening".
  setInfoLogging(false);
  logInfo("server", "request");
  logWarning("server", "accept_failed", {{"count", 3}});
  setInfoLogging(true);
  setLogTimestamps(true);
  logInfo("server", "listening");
  setLogTimestamps(false);
  setLogSink(nullptr);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "level=warn component=server msg=accept_failed count=3");
  // The time differs on each run, so a pattern checks its form. regex_match must cover the entire
  // line, which also proves that the stamp comes first.
  std::regex stamped(R"(time=\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z )"
                     R"(level=info component=server msg=listening)");
  EXPECT_TRUE(std::regex_match(lines[1], stamped)) << lines[1];
}

}  // namespace
}  // namespace verbora::io
