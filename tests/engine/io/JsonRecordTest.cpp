#include "engine/io/JsonRecord.h"

#include "engine/io/Decimal.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verbora::io::records {

struct Word {
  std::string word;
  int length = 0;
};
VERBORA_RECORD(Word, word, length)

struct Level {
  std::string zeta;  // declared first, so written first despite its name
  int level = 0;
  float time = 0;
  bool bonus = false;
  std::vector<Word> words;
  std::vector<int> stars;
  Word featured;
};
VERBORA_RECORD(Level, zeta, level, time, bonus, words, stars, featured)

}  // namespace verbora::io::records

namespace verbora::io {
namespace {

using records::Level;
using records::Word;

TEST(JsonRecord, WritesKeysInDeclarationOrderWithoutWhitespace) {
  Level level;
  level.zeta = "z";
  level.level = 3;
  level.time = 1.5f;
  level.words = {{"CAT", 3}, {"DOG", 3}};
  level.stars = {1, 2};
  level.featured = {"OWL", 3};
  EXPECT_EQ(toJson(level),
            R"({"zeta":"z","level":3,"time":1.5,"bonus":false,"words":[{"word":"CAT","length":3},)"
            R"({"word":"DOG","length":3}],"stars":[1,2],"featured":{"word":"OWL","length":3}})");
}

TEST(JsonRecord, NestedRecordsAndArraysRoundTrip) {
  Level level;
  level.level = 12;
  level.words = {{"ÉCOLE", 5}};
  level.featured = {"A", 1};
  Level back;
  ASSERT_TRUE(fromJson(toJson(level), back));
  EXPECT_EQ(back.level, 12);
  ASSERT_EQ(back.words.size(), 1u);
  EXPECT_EQ(back.words[0].word, "ÉCOLE");
  EXPECT_EQ(back.featured.word, "A");
}

TEST(JsonRecord, MissingAndNullKeysStayEmptyAndUnknownKeysAreIgnored) {
  Level level;
  level.level = 99;  // must be left alone: the key is absent
  std::string error;
  ASSERT_TRUE(fromJson(R"({"zeta":null,"words":[{"word":"X"}],"extra":{"deep":[1,2]},"time":2})", level,
                       &error))
      << error;
  EXPECT_EQ(level.zeta, "");
  EXPECT_EQ(level.level, 99);
  EXPECT_EQ(level.time, 2.0f);
  ASSERT_EQ(level.words.size(), 1u);
  EXPECT_EQ(level.words[0].length, 0);
}

TEST(JsonRecord, WrongTypesAndBadTextAreReportedNotThrown) {
  const char* bad[] = {
      R"({"level":"3"})",            // text where a number belongs
      R"({"words":{"word":"X"}})",   // object where an array belongs
      R"({"words":[5]})",            // element of the wrong type
      R"({"featured":"OWL"})",       // nested record that is not an object
      R"([1,2])",                    // not an object at all
      R"({"level":3)",               // truncated
      "",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    Level level;
    std::string error;
    EXPECT_NO_THROW(EXPECT_FALSE(fromJson(text, level, &error)));
    EXPECT_FALSE(error.empty());
  }
}

TEST(JsonRecord, InvalidUtf8IsReplacedOnWrite) {
  Word word{std::string("ab\xff\xfe" "c"), 3};
  std::string text;
  ASSERT_NO_THROW(text = toJson(word));
  EXPECT_EQ(text, "{\"word\":\"ab\xEF\xBF\xBD\xEF\xBF\xBD" "c\",\"length\":3}");
  Word back;
  EXPECT_TRUE(fromJson(text, back));
}

TEST(Decimal, ParsesSignedIntegersAndFallsBackOnAnythingElse) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  const Case cases[] = {
      {"1000", 1000},     {"-5", -5},          {"+7", 7},          {"  42\t", 42},
      {"007", 7},         {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"", std::nullopt}, {"   ", std::nullopt}, {"2147483648", std::nullopt}, {"12a", std::nullopt},
      {"1 2", std::nullopt}, {"+-1", std::nullopt}, {"--1", std::nullopt}, {"1.5", std::nullopt},
      {"0x10", std::nullopt}, {"+", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tryParseDecimal(c.text), c.value);
  }
}

TEST(Decimal, BadTextGivesTheFallbackAndWarnsOncePerCallSite) {
  std::vector<std::string> lines;
  setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  int total = 0;
  for (int i = 0; i < 3; ++i) total += parseDecimal("oops");  // one call site, three failures
  int other = parseDecimal("nope", -1);                       // a second call site
  int good = parseDecimal(" 12 ");
  setLogSink(nullptr);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(other, -1);
  EXPECT_EQ(good, 12);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("text=oops"), std::string::npos);
  EXPECT_NE(lines[1].find("text=nope"), std::string::npos);
}

}  // namespace
}  // namespace verbora::io
