// The command lines a person types first: help, and mistakes. Each mistake
// is named and exits 2 before anything is installed, built or started; only
// the failure paths and help of the ./verbora driver are run here, since its
// other verbs install and build.

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace verbora::testing {
namespace {

struct Case {
  std::vector<std::string> arguments;
  int exitCode;
  std::string says;  // a text the output must contain
};

TEST(CommandLineTest, HelpExitsZeroAndEveryMistakeIsNamedAndExitsTwo) {
  testsupport::TempFolder folder("verbora-cli");
  const std::string driver = std::string(VERBORA_SOURCE_DIR) + "/verbora";
  const std::string bin = std::string(VERBORA_BIN_DIR) + "/";
  const std::string empty = (folder.path() / "no-content").string();
  const Case cases[] = {
      {{driver, "--help"}, 0, "./verbora play"},
      {{driver, "-h"}, 0, "./verbora test"},
      {{driver, "help"}, 0, "./verbora autoplay"},
      {{driver, "frobnicate"}, 2, "unknown verb frobnicate"},
      {{driver, "--frobnicate"}, 2, "unknown option --frobnicate"},
      {{driver, "play", "--bogus"}, 2, "unknown option for play: --bogus"},
      {{driver, "build", "--bogus"}, 2, "unknown option for build: --bogus"},
      {{driver, "bench", "load", "nowhere"}, 2, "unknown load area nowhere"},
      {{bin + "verbora", "--help"}, 0, "verbora autoplay"},
      {{bin + "verbora", "frobnicate"}, 2, "unknown verb frobnicate"},
      {{bin + "verbora", "play", "--bogus"}, 2, "unknown option --bogus"},
      {{bin + "verbora", "play", "--match-host", "9"}, 2, "--match-host takes no \"9\""},
      {{bin + "verbora", "play", "--match-join", "12345"}, 2, "--match-join takes no \"12345\""},
      {{bin + "verbora-realtime", "--bogus"}, 2, "unknown option --bogus"},
      {{bin + "verbora-content", "--bogus"}, 2, "unknown option --bogus"},
      {{bin + "verbora-content", "--out", empty, "--crosswords", "598"}, 2, "from 599"},
      {{bin + "verbora-server", "--port", "0", "--data", (folder.path() / "data").string(),
        "--content", empty},
       2,
       "allow-empty-content"},
  };
  int index = 0;
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& part : c.arguments) line += part.substr(part.rfind('/') + 1) + " ";
    SCOPED_TRACE(line);
    const auto output = folder.path() / ("out-" + std::to_string(index++) + ".txt");
    EXPECT_EQ(testsupport::runProgram(c.arguments, 60, output), c.exitCode);
    std::ifstream in(output);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
  }
  EXPECT_FALSE(std::filesystem::exists(empty)) << "a refused generation writes nothing";
}

}  // namespace
}  // namespace verbora::testing
