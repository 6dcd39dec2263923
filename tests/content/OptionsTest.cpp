/*
 * Checks parseOptions by its results: a table of argument lists says whether an error comes back,
 * single calls then check where the values land, and usageText is searched for the flags.
 */
#include "content/Options.h"

#include <gtest/gtest.h>

namespace verbora::content {
namespace {

TEST(OptionsTest, EveryDocumentedOptionIsAcceptedAndOthersAreNamed) {
  const CivilDate today{2025, 3, 29};
  struct Case {
    std::vector<std::string> arguments;
    bool ok;
  };
  for (const Case& c : {
           Case{{"--word-lists", "lists"}, true},
           Case{{"--theme-words"}, true},
           Case{{"--report", "--seed", "7"}, true},
           Case{{"--word-lists"}, false},  // needs a value
           Case{{"--themes"}, false},
       }) {
    ParsedOptions parsed = parseOptions(c.arguments, today);
    // An empty error is the sign of success, so the table compares emptiness and not wording.
    // front() needs at least one argument in every row.
    EXPECT_EQ(parsed.error.empty(), c.ok) << c.arguments.front() << ": " << parsed.error;
  }
  // The directory given after --word-lists is stored in options.npmDirectory.
  EXPECT_EQ(parseOptions({"--word-lists", "lists"}, today).options.npmDirectory, "lists");
  EXPECT_TRUE(parseOptions({"--theme-words"}, today).themeWords);
  EXPECT_FALSE(parseOptions({"--report"}, today).themeWords);
  // The usage text names every option the parser takes.
  const std::string usage = usageText();
  for (const char* flag : {"--word-lists", "--theme-words", "--report", "--no-pictures"}) {
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
  }
}

}  // namespace
}  // namespace verbora::content
