/*
 * Checks how plain structs are written to JSON and read back, and how decimal text is turned into
 * integers. VERBORA_RECORD names the fields of a struct, after which toJson() and fromJson() work
 * on it, nested records and arrays included. Reading reports trouble through a false result and an
 * error text, never by throwing in the cases tried here. A sweep over damaged documents compares
 * the direct reader with the one that goes through a parsed tree. The decimal tests cover both the
 * strict parser and the variant that logs and falls back.
 */
#include "engine/io/JsonRecord.h"

#include "engine/io/Decimal.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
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

struct Limits {
  // One field for each integer kind whose limits are tested, plus a free-form tree and a nested
  // array.
  int small = 0;
  std::int64_t large = 0;
  unsigned count = 0;
  nlohmann::json extra;
  std::vector<std::vector<int>> grid;
};
VERBORA_RECORD(Limits, small, large, count, extra, grid)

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
  // The default nlohmann object sorts its keys, which would put "bonus" first; the text here must
  // start with "zeta". 1.5 is exact in binary, so it prints without stray digits.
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
  // Four rules in one document: null leaves zeta as it was, a Word without a length keeps its
  // default 0, the unknown nested "extra" is skipped whole, and the integer 2 is accepted for a
  // float field.
  ASSERT_TRUE(fromJson(R"({"zeta":null,"words":[{"word":"X"}],"extra":{"deep":[1,2]},"time":2})",
                       level, &error))
      << error;
  EXPECT_EQ(level.zeta, "");
  EXPECT_EQ(level.level, 99);
  EXPECT_EQ(level.time, 2.0f);
  ASSERT_EQ(level.words.size(), 1u);
  EXPECT_EQ(level.words[0].length, 0);
}

TEST(JsonRecord, WrongTypesAndBadTextAreReportedNotThrown) {
  const char* bad[] = {
      R"({"level":"3"})",           // text where a number belongs
      R"({"words":{"word":"X"}})",  // object where an array belongs
      R"({"words":[5]})",           // element of the wrong type
      R"({"featured":"OWL"})",      // nested record that is not an object
      R"([1,2])",                   // not an object at all
      R"({"level":3)",              // truncated
      "",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // A fresh record and error for each text, so a message left from an earlier row cannot satisfy
    // the check below.
    Level level;
    std::string error;
    EXPECT_NO_THROW(EXPECT_FALSE(fromJson(text, level, &error)));
    EXPECT_FALSE(error.empty());
  }
}

TEST(JsonRecord, IntegerFieldsTakeOnlyWholeNumbersInRange) {
  struct Case {
    const char* text;
    bool ok;
    // Compared only when ok is true; the zeros in refused rows are fillers. In accepted rows a key
    // that is absent must leave its field at the default 0. The value -2147483647 - 1 spells the
    // smallest int without a literal that is too large for int.
    std::int64_t small, large;
  } cases[] = {
      {R"({"small":2147483647,"large":-9223372036854775808})", true, 2147483647, INT64_MIN},
      {R"({"small":-2147483648})", true, -2147483647 - 1, 0},
      {R"({"small":4.0,"large":1e2})", true, 4, 100},  // whole numbers in another spelling
      {R"({"small":4.9})", false, 0, 0},
      {R"({"small":1e42})", false, 0, 0},
      {R"({"small":1e300})", false, 0, 0},
      {R"({"small":-1e300})", false, 0, 0},
      {R"({"small":2147483648})", false, 0, 0},
      {R"({"small":-2147483649})", false, 0, 0},
      {R"({"large":9223372036854775808})", false, 0, 0},  // one past int64
      {R"({"large":9.3e18})", false, 0, 0},
      {R"({"large":18446744073709551616})", false, 0, 0},  // past uint64: a float to the parser
      {R"({"small":true})", false, 0, 0},
      {R"({"small":"7"})", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    records::Limits limits;
    std::string error;
    EXPECT_EQ(fromJson(c.text, limits, &error), c.ok) << error;
    if (c.ok) {
      EXPECT_EQ(limits.small, c.small);
      EXPECT_EQ(limits.large, c.large);
    } else {
      // find() gives npos for a name that is absent, so the two results are equal, and the check
      // fails, when the error names neither field.
      EXPECT_NE(error.find("small"), error.find("large")) << "the error names the field: " << error;
    }
  }
  records::Limits unsignedField;
  std::string error;
  // Converted without a check, -1 would become 4294967295, the very value that is accepted as the
  // upper limit below.
  EXPECT_FALSE(fromJson(R"({"count":-1})", unsignedField, &error))
      << "no wrap-around into an unsigned field";
  EXPECT_TRUE(fromJson(R"({"count":4294967295})", unsignedField, &error)) << error;
  EXPECT_EQ(unsignedField.count, 4294967295u);
}

TEST(JsonRecord, TreeAndNestedArrayFields) {
  records::Limits limits;
  std::string error;
  ASSERT_TRUE(
      fromJson(R"({"extra":{"a":[1,{"b":null}],"c":"d"},"grid":[[1,2],[],[3]]})", limits, &error))
      << error;
  EXPECT_EQ(limits.extra, nlohmann::json::parse(R"({"a":[1,{"b":null}],"c":"d"})"));
  EXPECT_EQ(limits.grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
  // The same record is read again on purpose: the three rows of the earlier grid must be gone and
  // not have [4] added to them.
  ASSERT_TRUE(fromJson(R"({"extra":7,"grid":[[4]]})", limits, &error)) << error;
  EXPECT_EQ(limits.extra, nlohmann::json(7));
  EXPECT_EQ(limits.grid, (std::vector<std::vector<int>>{{4}}))
      << "an array read again replaces the old one";
  ASSERT_TRUE(fromJson(R"({"extra":null})", limits, &error)) << error;
  EXPECT_EQ(limits.extra, nlohmann::json(7)) << "a null key leaves the field alone";
  EXPECT_FALSE(fromJson(R"({"grid":[[1,"x"]]})", limits, &error));
  // The path counts from zero: row 0, element 1 is the "x".
  EXPECT_NE(error.find("grid[0][1]"), std::string::npos) << error;
  // A null behaves differently by place: as the value of a key it means "leave the field", but
  // inside an array there is no earlier value to keep.
  EXPECT_FALSE(fromJson(R"({"grid":[[1,null]]})", limits, &error))
      << "a null element is no integer";
}

// The reader takes the text straight into the fields; the tree path
// (fromJsonTree, used where a tree is at hand) must agree with it on every
// document, accepted or not.
TEST(JsonRecord, TheDirectReaderAgreesWithTheTreeOnMutatedDocuments) {
  Level source;
  // The quote is written as an escape sequence and the last character takes more than one byte, so
  // the sweep also damages an escape and a UTF-8 sequence.
  source.zeta = "z\"q\u00e9";
  source.level = 41;
  source.time = 0.25f;
  source.bonus = true;
  source.words = {{"CAT", 3}, {"", 0}, {"ÉCOLE", 5}};
  source.stars = {3, 1, 2};
  source.featured = {"OWL", 3};
  const std::string base = toJson(source);
  // Each mutation replaces one character by one that changes a type, a
  // bracket or a literal; a deterministic sweep over every position.
  const char replacements[] = {'"', '1', '[', ']', '{', '}', ',', ':', 'n', '.', '-', 'e', ' '};
  int compared = 0, accepted = 0;
  // Steps over bytes, not characters, so a replacement can also split a multi-byte letter.
  for (std::size_t at = 0; at < base.size(); ++at) {
    for (char r : replacements) {
      std::string text = base;
      // Where the replacement equals the original byte, the document stays intact and counts among
      // the accepted ones.
      text[at] = r;
      Level direct, viaTree;
      std::string error;
      bool directOk = fromJson(text, direct, &error);
      bool treeOk = false;
      try {
        // parse() throws on malformed text where the direct reader returns false; the catch turns
        // that into a plain refusal so the two can be compared.
        treeOk = fromJsonTree(nlohmann::json::parse(text), viaTree);
      } catch (const std::exception&) {
      }
      SCOPED_TRACE(text);
      if (treeOk) {
        // The tree path truncates fractions into int fields and takes null
        // elements; the direct reader refuses both. Otherwise they agree.
        bool lenient = text.find('.') != std::string::npos ||
                       text.find("null") != std::string::npos ||
                       text.find('e') != std::string::npos;
        if (!lenient) {
          ASSERT_TRUE(directOk) << error;
        }
      }
      if (directOk) {
        ++accepted;
        ASSERT_TRUE(treeOk) << "the direct reader accepted what the tree refuses";
        // Comparing the written text compares every listed field at once, without an equality
        // operator for the records.
        EXPECT_EQ(toJson(direct), toJson(viaTree));
      } else {
        EXPECT_FALSE(error.empty());
      }
      ++compared;
    }
  }
  // Without a lower bound the loop could pass by having both readers refuse everything.
  EXPECT_GT(accepted, 50) << "the sweep must also cover documents that still read";
  // With 13 replacements for each byte, this holds once the base document has at least 77 bytes
  // (77 * 13 = 1001).
  EXPECT_GT(compared, 1000);
}

TEST(JsonRecord, InvalidUtf8IsReplacedOnWrite) {
  // The literal is split because a hex escape takes all hex digits that follow it, and the letter
  // c is one.
  Word word{std::string("ab\xff\xfe"
                        "c"),
            3};
  std::string text;
  ASSERT_NO_THROW(text = toJson(word));
  // Each of the two bad bytes becomes its own replacement character, U+FFFD, which is EF BF BD in
  // UTF-8; the letters around them are kept.
  EXPECT_EQ(text,
            "{\"word\":\"ab\xEF\xBF\xBD\xEF\xBF\xBD"
            "c\",\"length\":3}");
  Word back;
  EXPECT_TRUE(fromJson(text, back));
}

TEST(Decimal, ParsesSignedIntegersAndFallsBackOnAnythingElse) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  // Spaces and tabs around the number are dropped, but not inside it. One sign is allowed, leading
  // zeros do not mean octal, and a value one past the int range is refused, not clamped.
  const Case cases[] = {
      {"1000", 1000},
      {"-5", -5},
      {"+7", 7},
      {"  42\t", 42},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"2147483648", std::nullopt},
      {"12a", std::nullopt},
      {"1 2", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"1.5", std::nullopt},
      {"0x10", std::nullopt},
      {"+", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tryParseDecimal(c.text), c.value);
  }
}

TEST(Decimal, BadTextGivesTheFallbackAndWarnsOncePerCallSite) {
  std::vector<std::string> lines;
  // The sink refers to the local vector, so it is removed before the assertions: a failed ASSERT
  // would otherwise return with the sink still installed.
  setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  int total = 0;
  // Without a second argument the fallback is 0, so three failures add up to 0.
  for (int i = 0; i < 3; ++i) total += parseDecimal("oops");  // one call site, three failures
  int other = parseDecimal("nope", -1);                       // a second call site
  int good = parseDecimal(" 12 ");
  setLogSink(nullptr);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(other, -1);
  EXPECT_EQ(good, 12);
  // Four failed calls give two lines: the loop warns once for its call site, the "nope" call once
  // for its own, and the good text logs nothing.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("text=oops"), std::string::npos);
  EXPECT_NE(lines[1].find("text=nope"), std::string::npos);
}

}  // namespace
}  // namespace verbora::io
