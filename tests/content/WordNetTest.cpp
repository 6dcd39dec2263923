#include "content/WordNet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace verbora::content {
namespace {

namespace fs = std::filesystem;

// A two-sense lemma whose tag counts are numbered in another order than
// index.noun lists the senses: the counts must follow the sense keys.
class WordNetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_directory =
        fs::temp_directory_path() /
        ("verbora-wordnet-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_directory);
    write("data.noun",
          "  1 This software and database is being provided (WordNet 3.0 fixture)\n"
          "00001000 05 n 01 quill 0 000 | a large stiff feather\n"
          "00002000 06 n 01 quill 1 000 | a pen made from a large feather\n"
          "00003000 05 n 01 bittern 0 000 | a wading bird\n"
          "00004000 06 n 01 bittern 1 000 | a bitter liquid left after salt crystallises\n");
    write("index.noun",
          "quill n 2 0 2 1 00001000 00002000\n"
          "bittern n 2 0 2 0 00003000 00004000\n");
    // The pen is numbered 1 in the counts, though the index lists it second.
    write("cntlist.rev", "quill%1:06:01:: 1 9\nquill%1:05:00:: 2 1\n");
  }
  void TearDown() override { fs::remove_all(m_directory); }

  void write(const char* name, const std::string& text) {
    std::ofstream(m_directory / name) << text;
  }

  fs::path m_directory;
};

TEST_F(WordNetFixture, TagCountsFollowSenseKeysNotTheirNumbers) {
  std::string error;
  auto wordNet = WordNet::load(m_directory.string(), &error);
  ASSERT_TRUE(wordNet) << error;
  const Synset* feather = wordNet->sense("quill", 1);
  const Synset* pen = wordNet->sense("quill", 2);
  ASSERT_NE(feather, nullptr);
  ASSERT_NE(pen, nullptr);
  EXPECT_TRUE(wordNet->isDominantSense("quill", *pen));
  EXPECT_FALSE(wordNet->isDominantSense("quill", *feather));
  EXPECT_TRUE(wordNet->hasNounCounts("quill"));
  // Untagged: the first sense stands, the later one in another field does not.
  EXPECT_FALSE(wordNet->hasNounCounts("bittern"));
  EXPECT_TRUE(wordNet->isDominantSense("bittern", *wordNet->sense("bittern", 1)));
  EXPECT_FALSE(wordNet->isDominantSense("bittern", *wordNet->sense("bittern", 2)));
}

}  // namespace
}  // namespace verbora::content
