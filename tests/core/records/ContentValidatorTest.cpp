/*
 * Checks the content rules for puzzle levels and events, and the loading of the JSON that holds
 * them. A sound 3X2 level is the baseline, and each broken variant names the rule and the word
 * that must be among the reported problems. Event fields are varied one at a time in the same
 * spirit, through the whole-document check. The loading tests expect bad text to come back as an
 * unreadable result instead of an exception, and written text to survive a round trip unchanged.
 */
#include "core/records/ContentValidator.h"

#include "core/records/GridFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace verbora {
namespace {

// The default hint has two entries, the second one empty, which is valid; the "one hint" case
// passes a single entry to break HintCount.
WordDetails word(std::string text, std::string cells,
                 std::vector<std::string> hint = {"a clue", ""}) {
  return WordDetails{std::move(text), std::move(cells), std::move(hint)};
}

// The 3X2 example: one word left to right along the top, one right to left
// along the bottom.
LevelData workedExample() {
  LevelData level;
  level.level = 1;
  level.grid_type = "3X2";
  // Cells are numbered from 1, row by row, and the width comes first in the grid type. The top row
  // is therefore 1,2,3 and the bottom row 4,5,6, with DOG running backwards from 6 to 4.
  level.words = {word("CAT", "1,2,3"), word("DOG", "6,5,4")};
  return level;
}

bool hasRule(const std::vector<ContentProblem>& problems, ContentRule rule) {
  return std::any_of(problems.begin(), problems.end(),
                     [rule](const ContentProblem& p) { return p.rule == rule; });
}

TEST(ContentValidatorTest, WorkedExampleIsSound) {
  EXPECT_TRUE(validateLevel(workedExample(), 0).empty());
}

TEST(ContentValidatorTest, FiveBySixTiledByAllThirtyCells) {
  LevelData level;
  level.grid_type = "5X6";
  // Six five-letter rows, alternating direction: a snake through all 30 cells.
  for (int row = 0; row < 6; ++row) {
    std::vector<int> cells;
    // Even rows count up and odd rows count down: row 0 gives 1 to 5, row 1 gives 10 down to 6.
    for (int col = 0; col < 5; ++col) cells.push_back(row * 5 + (row % 2 ? 5 - col : col + 1));
    level.words.push_back(word("ABCDE", formatGridPosition(cells)));
  }
  EXPECT_TRUE(validateLevel(level, 0).empty());
}

struct BrokenLevelCase {
  const char* name;
  LevelData level;
  ContentRule rule;
  // Zero-based index of the word at fault, or -1 when the problem belongs to the level as a whole,
  // such as an uncovered cell.
  int wordIndex;
};

class BrokenLevelTest : public ::testing::TestWithParam<BrokenLevelCase> {};

TEST_P(BrokenLevelTest, ReportsTheRuleItBreaks) {
  const BrokenLevelCase& c = GetParam();
  auto problems = validateLevel(c.level, 7);
  // Looks for the expected problem among all those reported, because one mistake can break several
  // rules: with DOG on 6,5,7, cell 4 is also left uncovered.
  EXPECT_TRUE(std::any_of(
      problems.begin(), problems.end(),
      [&](const ContentProblem& p) { return p.rule == c.rule && p.wordIndex == c.wordIndex; }))
      << c.name << ": expected " << ruleName(c.rule) << " at word " << c.wordIndex;
  for (const ContentProblem& p : problems) {
    EXPECT_EQ(p.section, ContentSection::Level);
    // The index passed to validateLevel must come back in each problem, so that a report can be
    // traced to its level.
    EXPECT_EQ(p.index, 7);
    EXPECT_FALSE(p.message.empty());
  }
}

LevelData withWords(std::string gridType, std::vector<WordDetails> words) {
  LevelData level;
  level.grid_type = std::move(gridType);
  level.words = std::move(words);
  return level;
}

// Several cases turn on the 3X2 layout. From 1 to 5 is one row down and one column across, so it
// is diagonal. 3 and 4 follow each other in number but lie at opposite ends of two rows. DOGS may
// step from 4 up to 1, so its path is sound and the fault is that CAT already uses cell 1.
INSTANTIATE_TEST_SUITE_P(
    Rules, BrokenLevelTest,
    ::testing::Values(
        BrokenLevelCase{"lower-case x", withWords("3x2", workedExample().words),
                        ContentRule::GridTypeMalformed, -1},
        BrokenLevelCase{"no words", withWords("3X2", {}), ContentRule::NoWords, -1},
        BrokenLevelCase{"cell outside the grid",
                        withWords("3X2", {word("CAT", "1,2,3"), word("DOG", "6,5,7")}),
                        ContentRule::PositionMalformed, 1},
        BrokenLevelCase{"trailing comma",
                        withWords("3X2", {word("CAT", "1,2,3,"), word("DOG", "6,5,4")}),
                        ContentRule::PositionMalformed, 0},
        BrokenLevelCase{"more cells than letters",
                        withWords("3X2", {word("CA", "1,2,3"), word("DOG", "6,5,4")}),
                        ContentRule::CellCountMismatch, 0},
        BrokenLevelCase{"diagonal step",
                        withWords("3X2", {word("CAT", "1,5,3"), word("DOG", "6,2,4")}),
                        ContentRule::CellsNotAdjacent, 0},
        BrokenLevelCase{"row wrap is no step",
                        withWords("3X2", {word("CATD", "1,2,3,4"), word("OG", "5,6")}),
                        ContentRule::CellsNotAdjacent, 0},
        BrokenLevelCase{"uncovered cell",
                        withWords("3X2", {word("CAT", "1,2,3"), word("DO", "6,5")}),
                        ContentRule::CellMissing, -1},
        BrokenLevelCase{"shared cell",
                        withWords("3X2", {word("CAT", "1,2,3"), word("DOGS", "6,5,4,1")}),
                        ContentRule::CellDuplicated, -1},
        BrokenLevelCase{"one hint",
                        withWords("3X2", {word("CAT", "1,2,3"), word("DOG", "6,5,4", {"x"})}),
                        ContentRule::HintCount, 1}),
    [](const auto& info) {
      // GoogleTest builds test names from this text and does not accept spaces or hyphens, so "no
      // words" becomes "no_words". Names must still differ after the replacement.
      std::string name = info.param.name;
      std::replace_if(
          name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
      return name;
    });

TEST(ContentValidatorTest, EventSchedulesAndRewards) {
  GameJson document;
  GameEvents event;
  event.event_id = 42;
  event.grid_type = "3X2";
  event.words = workedExample().words;
  event.event_reward_type = "coins";
  event.start_date = "28032025";
  event.end_date = "03042025";
  event.start_time = "0930";
  event.end_time = "1830";
  document.events.push_back(event);
  // The unchanged event must pass first, so that a problem found below comes from the one field
  // that was altered.
  EXPECT_TRUE(validateGameJson(document).empty());

  struct Case {
    const char* field;
    std::string value;
    ContentRule rule;
  };
  // In order: 30 February, a date of seven digits, an hour past 23, a time with a colon, an end
  // one day before the start on 28 March, and a reward kind missing its last letter.
  for (const Case& c : {Case{"start_date", "30022025", ContentRule::DateMalformed},
                        Case{"end_date", "3042025", ContentRule::DateMalformed},
                        Case{"end_time", "2400", ContentRule::TimeMalformed},
                        Case{"start_time", "09:3", ContentRule::TimeMalformed},
                        Case{"end_date", "27032025", ContentRule::EventEndsBeforeStart},
                        Case{"reward", "coin", ContentRule::RewardKindUnknown}}) {
    // Each case starts from a new copy, so earlier changes do not pile up.
    GameJson broken = document;
    GameEvents& e = broken.events[0];
    std::string field = c.field;
    if (field == "start_date") e.start_date = c.value;
    if (field == "end_date") e.end_date = c.value;
    if (field == "start_time") e.start_time = c.value;
    if (field == "end_time") e.end_time = c.value;
    if (field == "reward") e.event_reward_type = c.value;
    auto problems = validateGameJson(broken);
    // Has to be an ASSERT: it guarantees a non-empty list before front() is called.
    ASSERT_TRUE(hasRule(problems, c.rule)) << c.field << "=" << c.value;
    EXPECT_EQ(problems.front().section, ContentSection::Event);
    // For events the index is the event_id, not the position in the array, which would be 0 here.
    EXPECT_EQ(problems.front().index, 42);
  }
  EXPECT_TRUE(isValidEventDate("29022024"));
  EXPECT_FALSE(isValidEventDate("29022025"));
}

TEST(LoadGameJsonTest, OptionalArraysMayBeAbsentAndSecondHintMayBeEmpty) {
  // Leaves out the event and board arrays and the reward's bombs, and adds a key that the document
  // does not have. The missing parts must read as empty or 0, and the extra key must not be
  // reported.
  auto loaded = loadGameJson(
      R"({"levels_info":[{"level":1,"bonus_level":0,"grid_type":"3X2","image_url":"images/a.png",)"
      R"("words":[{"word":"CAT","word_gridposition":"1,2,3","hint":["Feline pet",""]},)"
      R"({"word":"DOG","word_gridposition":"6,5,4","hint":["Barking pet","Canine"]}]}],)"
      R"("league_rewards":[{"league_id":1,"coins":50,"hints":2}],"unknown":true})");
  ASSERT_TRUE(loaded.isReadable()) << loaded.parseError;
  EXPECT_TRUE(loaded.problems.empty());
  ASSERT_EQ(loaded.document.levels_info.size(), 1u);
  EXPECT_TRUE(loaded.document.word4_board.empty());
  EXPECT_TRUE(loaded.document.wc_images.empty());
  EXPECT_EQ(loaded.document.levels_info[0].words[0].hint[1], "");
  EXPECT_EQ(loaded.document.league_rewards[0].hints, 2);
  EXPECT_EQ(loaded.document.league_rewards[0].bombs, 0);
}

TEST(LoadGameJsonTest, BadTextIsReportedNotThrown) {
  // Covers empty text, a cut-off object, an array at the top level, text where a number belongs,
  // an object where an array belongs, and bytes that are not valid UTF-8.
  for (const char* text : {"", "{", "[1,2]", R"({"levels_info":[{"level":"one"}]})",
                           R"({"events":{"event_id":1}})", "\xff\xfe"}) {
    LoadedGameJson loaded;
    ASSERT_NO_THROW(loaded = loadGameJson(text)) << text;
    EXPECT_FALSE(loaded.isReadable()) << text;
    // No half-read levels may be left behind, even when the failure lies inside levels_info.
    EXPECT_TRUE(loaded.document.levels_info.empty()) << text;
  }
}

TEST(LoadGameJsonTest, RoundTripKeepsKeyOrder) {
  GameJson document;
  document.levels_info.push_back(workedExample());
  std::string text = io::toJson(document);
  // With a start position of 0, rfind can only match at the beginning, so this is a prefix test.
  EXPECT_EQ(text.rfind(R"({"levels_info":[{"level":1,"bonus_level":0,"grid_type":"3X2",)", 0), 0u);
  auto loaded = loadGameJson(text);
  ASSERT_TRUE(loaded.isReadable());
  // Comparing the two texts checks values and key order together.
  EXPECT_EQ(io::toJson(loaded.document), text);
}

}  // namespace
}  // namespace verbora
