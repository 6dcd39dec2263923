// The level model: parsing, sorting, look-ups, the empty progress record,
// catalogue numbering and the level choice, and reading the shipped files.

#include "crossword/Catalogue.h"
#include "crossword/LevelSaveData.h"
#include "tests/crossword/CrosswordFixture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

namespace verbora::Tessarel {
namespace {

using testing::dataFolder;
using testing::levelText;

// Levels are built from inline JSON or fixture text and checked through the values they read back,
// from one word's end cell up to a whole generated catalogue. LevelData takes raw text and parses
// it at the first accessor call; isLoaded stays false until then. For catalogues the order is
// fixed: the level files are filled in, CreateCategoryLevelDatas turns them into numbered levels,
// and findLevelForNumber then searches those. The last two tests pass their levels through
// expectPlayable, which holds the content rules.
TEST(LevelDataTest, ParsesLazilyAndDerivesEndCells) {
  LevelData level(R"({"id":"x","letters":"TEAR","rowCount":6,"colCount":5,"words":[
    {"word":"ART","vertical":true,"rowIndex":2,"colIndex":1,"coinIndices":[0,2]},
    {"word":"ANT","vertical":false,"rowIndex":2,"colIndex":1},
    {"word":"TEAR","vertical":false,"rowIndex":0,"colIndex":0}]})");
  EXPECT_FALSE(level.isLoaded);
  // Without "type" a level is a grid.
  EXPECT_EQ(level.LevelType(), Type::Grid);
  EXPECT_TRUE(level.isLoaded);
  EXPECT_EQ(level.BoardRows(), 6);
  EXPECT_EQ(level.BoardCols(), 5);
  const auto& words = level.Words();
  ASSERT_EQ(words.size(), 3u);
  // Shortest first; equal lengths in collation order.
  EXPECT_EQ(words[0].Word, "ANT");
  EXPECT_EQ(words[1].Word, "ART");
  EXPECT_EQ(words[2].Word, "TEAR");
  EXPECT_EQ(words[0].BoardRowEndIndex, 2);
  // The end cell is the start plus length minus one along the word's direction: ANT runs across
  // from column 1, so 1 + 3 - 1 = 3 and the row stays 2. ART runs down from row 2 and ends in row
  // 4, column 1.
  EXPECT_EQ(words[0].BoardColEndIndex, 3);
  EXPECT_EQ(words[1].BoardRowEndIndex, 4);
  EXPECT_EQ(words[1].BoardColEndIndex, 1);
  EXPECT_EQ(words[1].CoinIndices, (std::vector<int>{0, 2}));
  EXPECT_EQ(words[0].CoinIndices, std::vector<int>{});
}

TEST(LevelDataTest, ListLevelsIgnoreGridKeys) {
  LevelData level(R"({"id":"l","type":1,"letters":"ABC","rowCount":4,"colCount":4,
    "words":[{"word":"CAB","awardCoins":true,"vertical":true,"rowIndex":3}]})");
  EXPECT_EQ(level.LevelType(), Type::List);
  EXPECT_EQ(level.BoardRows(), 0);
  EXPECT_EQ(level.BoardCols(), 0);
  const WordData& word = level.Words().at(0);
  EXPECT_TRUE(word.AwardCoins);
  EXPECT_FALSE(word.IsVerticalOnBoard);
  EXPECT_EQ(word.BoardRowStartIndex, 0);
  EXPECT_FALSE(word.CoinIndices.has_value());
}

TEST(LevelDataTest, MalformedTextReadsAsEmptyInsteadOfThrowing) {
  struct Case {
    const char* text;
    const char* letters;
  };
  // The cases go from text that is no JSON, through a wrong top-level type, to wrong types inside
  // an object. In the last one the valid letters survive although both word entries are unusable.
  for (const Case& c :
       {Case{"not json", ""}, Case{"[1,2]", ""}, Case{R"({"letters":5,"words":{"a":1}})", ""},
        Case{R"({"letters":"AB","words":[7,{"word":3}]})", "AB"}}) {
    LevelData level(c.text);
    EXPECT_EQ(level.Letters(), c.letters) << c.text;
    for (const WordData& word : level.Words()) EXPECT_EQ(word.Word, "") << c.text;
    EXPECT_EQ(LevelSaveData(level).foundWords.size(), 0u);
  }
}

TEST(LevelDataTest, LooksUpWordsByTextAndCell) {
  LevelData level(levelText("cat_tea.json"));
  ASSERT_NE(level.GetLevelWordData("cat"), nullptr);
  EXPECT_EQ(level.GetLevelWordData("cAt")->Word, "CAT");
  EXPECT_EQ(level.GetLevelWordData("dog"), nullptr);
  // The T at (0, 2) is shared: across is CAT, down is TEA.
  EXPECT_EQ(level.GetLevelWordData(false, 0, 2)->Word, "CAT");
  EXPECT_EQ(level.GetLevelWordData(true, 0, 2)->Word, "TEA");
  EXPECT_EQ(level.GetLevelWordData(true, 0, 1), nullptr);
  int index = -1;
  EXPECT_EQ(level.GetLevelWordData(2, 2, index)->Word, "TEA");
  EXPECT_EQ(index, 2);
  // A miss overwrites the 2 left by the previous call with 0. Since 0 is also the index of a first
  // letter, callers must test the pointer, not the index.
  EXPECT_EQ(level.GetLevelWordData(2, 0, index), nullptr);
  EXPECT_EQ(index, 0);
}

TEST(LevelSaveDataTest, FreshGridMarksWordCellsOnce) {
  LevelData level(levelText("cat_tea.json"));
  LevelSaveData record(level);
  // A space marks a cell that belongs to a word and '\0' one that belongs to none. CAT fills row 0
  // and TEA column 2, sharing (0, 2).
  const std::vector<std::vector<char>> expected = {
      {' ', ' ', ' '}, {'\0', '\0', ' '}, {'\0', '\0', ' '}};
  EXPECT_EQ(record.characterGrid, expected);
  EXPECT_EQ(record.hintIndicesUsed.at("TEA"), std::vector<bool>(3, false));
  EXPECT_EQ(record.extraWords, 0);
  // A word that runs off its grid is clipped, not written out of bounds.
  LevelData bad(
      R"({"rowCount":1,"colCount":2,"words":[{"word":"LONG","rowIndex":0,"colIndex":1}]})");
  // L lands on column 1, while O, N and G would need columns 2 to 4 and are dropped; column 0 lies
  // before the word and keeps '\0'.
  EXPECT_EQ(LevelSaveData(bad).characterGrid, (std::vector<std::vector<char>>{{'\0', ' '}}));
}

// Fills packs category by category until the wanted number of levels exists. Only the inner loop
// advances the count, so perCategory must be at least 1 or the outer loop never ends. With 650, 50
// and 5 it makes 13 categories, in packs of 5, 5 and 3.
std::vector<PackInfo> catalogueOf(int levels, int perCategory, int categoriesPerPack) {
  std::vector<PackInfo> packs;
  for (int made = 0; made < levels;) {
    if (packs.empty() || static_cast<int>(packs.back().categoryInfos.size()) == categoriesPerPack) {
      packs.emplace_back();
    }
    CategoryInfo& category = packs.back().categoryInfos.emplace_back();
    for (int k = 0; k < perCategory && made < levels; ++k, ++made)
      category.levelFiles.emplace_back("{}");
  }
  return packs;
}

TEST(CatalogueTest, NumbersLevelsAndPicksByDrawnNumber) {
  std::vector<PackInfo> packs = catalogueOf(650, 50, 5);
  CreateCategoryLevelDatas(packs);
  // Packs 0 and 1 hold 250 levels each, so this level is 500 + 2 * 50 + 50 = 650 in the game, 150
  // in its pack and 50 in its category.
  const LevelData& last = packs[2].categoryInfos[2].LevelDatas[49];
  EXPECT_EQ(last.GameLevelNumber, 650);
  EXPECT_EQ(last.PackLevelNumber, 150);
  EXPECT_EQ(last.CategoryLevelNumber, 50);
  EXPECT_FALSE(last.isLoaded);

  struct Case {
    int drawn;
    std::optional<LevelPosition> expected;
  };
  // Drawn numbers count from 1 and positions from 0: 200 becomes 199, which is category 3 (199 /
  // 50), level 49 (199 % 50). 599 becomes 598, less 500 for two packs is 98: category 1, level 48.
  for (const Case& c : {Case{200, LevelPosition{0, 3, 49}}, Case{201, LevelPosition{0, 4, 0}},
                        Case{599, LevelPosition{2, 1, 48}}, Case{650, LevelPosition{2, 2, 49}},
                        Case{651, std::nullopt}, Case{0, std::nullopt}}) {
    auto found = findLevelForNumber(packs, c.drawn);
    ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.drawn;
    if (!found) continue;
    EXPECT_EQ(found->pack, c.expected->pack) << c.drawn;
    EXPECT_EQ(found->category, c.expected->category) << c.drawn;
    EXPECT_EQ(found->level, c.expected->level) << c.drawn;
  }
}

TEST(CatalogueTest, MissingEntriesAreSkippedAndNumbersStayConsecutive) {
  std::vector<PackInfo> packs(1);
  packs[0].categoryInfos.resize(2);
  packs[0].categoryInfos[0].levelFiles = {"{}", std::nullopt, "{}"};
  packs[0].categoryInfos[1].levelFiles = {std::nullopt, "{}"};
  CreateCategoryLevelDatas(packs);
  const auto& first = packs[0].categoryInfos[0].LevelDatas;
  const auto& second = packs[0].categoryInfos[1].LevelDatas;
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[1].GameLevelNumber, 2);
  // LevelIndex is the place among the levels kept, not the slot in levelFiles: this level comes
  // from slot 2, behind the missing slot 1.
  EXPECT_EQ(first[1].LevelIndex, 1);
  EXPECT_EQ(second[0].GameLevelNumber, 3);
  EXPECT_EQ(second[0].CategoryLevelNumber, 1);
  EXPECT_EQ(findLevelForNumber(packs, 3)->category, 1);
}

TEST(CatalogueTest, ReadsTheShippedFormatAndRefusesPathsOutsideTheFolder) {
  std::vector<PackInfo> packs;
  std::string error;
  ASSERT_TRUE(loadCatalogue(dataFolder(), packs, &error)) << error;
  ASSERT_EQ(packs.size(), 1u);
  EXPECT_EQ(packs[0].packName, "Test");
  EXPECT_EQ(packs[0].color, ui::Color::fromHex(0x4FB3D9));
  const auto& files = packs[0].categoryInfos[0].levelFiles;
  ASSERT_EQ(files.size(), 4u);
  EXPECT_TRUE(files[0] && files[1]);
  EXPECT_FALSE(files[2]) << "a path leaving the folder must not be read";
  EXPECT_FALSE(files[3]) << "a missing file is a missing entry";

  CreateCategoryLevelDatas(packs);
  LevelData& grid = packs[0].categoryInfos[1].LevelDatas[0];
  EXPECT_EQ(grid.GameLevelNumber, 3);
  EXPECT_EQ(grid.Id(), "c1-1");
  EXPECT_EQ(grid.BoardRows(), 6);
  LevelData& list = packs[0].categoryInfos[1].LevelDatas[1];
  EXPECT_EQ(list.LevelType(), Type::List);
  EXPECT_EQ(list.Words().front().Word.size(), 5u);

  EXPECT_FALSE(loadCatalogue(dataFolder() / "levels", packs, &error));
  EXPECT_FALSE(error.empty());
}

// The rules the content must keep for a level to be playable: distinct
// words, grid words inside the grid agreeing where they cross, and every
// word spelled from the wheel's letters (each letter once).
void expectPlayable(LevelData& level, const std::string& name) {
  std::set<std::string> seen;
  std::map<std::pair<int, int>, char> cells;
  for (const WordData& word : level.Words()) {
    EXPECT_TRUE(seen.insert(word.Word).second) << name << " repeats " << word.Word;
    // Each word starts from a full copy of the letters, so letters are used up within a word but
    // not between words. With the wheel CAT, TAT would fail at its second T.
    std::string pool = level.Letters();
    for (char c : word.Word) {
      auto at = pool.find(c);
      EXPECT_NE(at, std::string::npos) << name << ": " << word.Word << " needs more " << c;
      // EXPECT_NE does not stop the loop, and erase with npos would throw std::out_of_range, hence
      // the guard.
      if (at != std::string::npos) pool.erase(at, 1);
    }
    if (level.LevelType() != Type::Grid) continue;
    for (int k = 0; k < word.length(); ++k) {
      int r = word.rowOf(k), c = word.colOf(k);
      EXPECT_TRUE(r >= 0 && c >= 0 && r < level.BoardRows() && c < level.BoardCols())
          << name << " " << word.Word;
      // emplace keeps an entry already there, so it points to the letter the first word put in
      // this cell, and a later word crossing it is compared with that letter. Where the cell is
      // new, the comparison below holds trivially.
      auto [it, added] =
          cells.emplace(std::make_pair(r, c), word.Word[static_cast<std::size_t>(k)]);
      EXPECT_EQ(it->second, word.Word[static_cast<std::size_t>(k)])
          << name << " clash at " << r << "," << c;
    }
  }
}

TEST(CatalogueTest, SampleLevelsArePlayable) {
  for (const char* file :
       {"cat_tea.json", "coins_list.json", "generated_grid.json", "generated_list.json"}) {
    LevelData level(levelText(file));
    expectPlayable(level, file);
  }
}

// The whole generated catalogue: the content folder named by
// VERBORA_CROSSWORD_CONTENT=<content>/crossword, or else one the set-up
// generates with verbora-content (600 crosswords, a few word-search levels,
// no pictures: about a second).
TEST(CatalogueTest, GeneratedCatalogueIsPlayable) {
  // Declared outside the branch so that the temporary folder still exists while the catalogue is
  // read and checked below.
  std::unique_ptr<testsupport::TempFolder> generated;
  std::string folder;
  if (const char* named = std::getenv("VERBORA_CROSSWORD_CONTENT")) {
    folder = named;
  } else {
    const std::filesystem::path generator =
        std::filesystem::path(VERBORA_BIN_DIR) / "verbora-content";
    if (!std::filesystem::exists(generator)) GTEST_SKIP() << generator << " is not built";
    generated = std::make_unique<testsupport::TempFolder>("verbora-catalogue");
    const std::filesystem::path content = generated->path() / "content";
    ASSERT_EQ(
        testsupport::runProgram({generator.string(), "--out", content.string(), "--levels", "10",
                                 "--crosswords", "600", "--no-pictures", "--threads", "2"},
                                120.0, generated->path() / "generator.log"),
        0)
        << "verbora-content failed; see its log";
    folder = (content / "crossword").string();
  }
  std::vector<PackInfo> packs;
  std::string error;
  ASSERT_TRUE(loadCatalogue(folder, packs, &error)) << error;
  CreateCategoryLevelDatas(packs);
  int count = 0;
  for (auto& pack : packs) {
    for (auto& category : pack.categoryInfos) {
      // CreateCategoryLevelDatas skips missing entries without failing, so a file that could not
      // be read has to be caught here.
      for (auto& entry : category.levelFiles)
        EXPECT_TRUE(entry.has_value()) << category.displayName;
      for (LevelData& level : category.LevelDatas) {
        expectPlayable(level, level.Id());
        ++count;
      }
    }
  }
  // Every drawn number in [200, 600) must find a level.
  EXPECT_GE(count, 599);
}

}  // namespace
}  // namespace verbora::Tessarel
