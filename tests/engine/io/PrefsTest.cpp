/*
 * Checks the settings store, mostly by writing through one Prefs object and reading through a
 * second one on the same file, so that the values must have come from disk. The fixture gives each
 * test a temporary folder of its own, so no test sees another's settings. Two tests cover a
 * damaged file and a path that cannot be created; in both the object has to stay usable.
 */
#include "engine/io/Prefs.h"

#include "engine/io/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace verbora::io {
namespace {

class PrefsTest : public ::testing::Test {
 protected:
  // Only builds the path. Except in the damaged-file test nothing exists there yet, so Prefs has
  // to create the file itself.
  std::filesystem::path file() const { return m_folder.path() / "prefs.sqlite"; }

  testsupport::TempFolder m_folder{"verbora-io"};
};

TEST_F(PrefsTest, ValuesOfEveryKindSurviveAReopen) {
  {
    // The inner scope destroys this object before the same file is opened again.
    Prefs prefs(file());
    prefs.setInt("GameOpenCounter", 7);
    prefs.setFloat("MusicVolume", 0.35f);
    prefs.setString("LastRewardClaimDate", "05:03:24");
    prefs.setString("Ünïcødé key ✓", "värde");
    prefs.setInt("Overwritten", 1);
    // Written as a subtraction because the literal 2147483648 does not fit an int. The second
    // write must also replace the 1 stored before it.
    prefs.setInt("Overwritten", -2147483647 - 1);
    prefs.setInt("Removed", 3);
    prefs.deleteKey("Removed");
    EXPECT_TRUE(prefs.save());
  }
  Prefs reopened(file());
  EXPECT_EQ(reopened.getInt("GameOpenCounter"), 7);
  // An exact comparison is right here: a float converted to double and back keeps its value, so
  // storage has no excuse for a difference.
  EXPECT_EQ(reopened.getFloat("MusicVolume"), 0.35f);
  EXPECT_EQ(reopened.getString("LastRewardClaimDate"), "05:03:24");
  EXPECT_EQ(reopened.getString("Ünïcødé key ✓"), "värde");
  EXPECT_EQ(reopened.getInt("Overwritten"), -2147483647 - 1);
  EXPECT_FALSE(reopened.hasKey("Removed"));
}

TEST_F(PrefsTest, ReadingAnotherKindGivesTheDefault) {
  Prefs prefs(file());
  prefs.setInt("number", 5);
  prefs.setFloat("real", 1.5f);
  prefs.setString("text", "12");

  // Numbers are not converted between kinds: the stored 5 does not come back as 5.0. The defaults
  // differ from both the stored values and zero, so a wrong read cannot pass for a default.
  EXPECT_EQ(prefs.getFloat("number", -1.0f), -1.0f);
  EXPECT_EQ(prefs.getString("number", "none"), "none");
  EXPECT_EQ(prefs.getInt("real", -1), -1);
  EXPECT_EQ(prefs.getInt("text", -1), -1);  // a text that looks like a number is still a text
  EXPECT_EQ(prefs.getInt("missing", 42), 42);

  // Setting another kind replaces the value; the key stays single.
  prefs.setString("number", "five");
  EXPECT_EQ(prefs.getInt("number", -1), -1);
  EXPECT_EQ(prefs.getString("number"), "five");
}

TEST_F(PrefsTest, KeysAreExactAndDeleteAllEmptiesTheFile) {
  {
    Prefs prefs(file());
    prefs.setInt("isSound", 1);
    EXPECT_TRUE(prefs.hasKey("isSound"));
    EXPECT_FALSE(prefs.hasKey("IsSound"));
    EXPECT_FALSE(prefs.hasKey("isSound "));
    prefs.deleteKey("never there");
    prefs.setInt("other", 2);
    prefs.deleteAll();
    EXPECT_FALSE(prefs.hasKey("isSound"));
    // No save() follows, so a value written after the clearing must reach the file by the time the
    // object is destroyed.
    prefs.setInt("afterClear", 9);
  }
  Prefs reopened(file());
  EXPECT_FALSE(reopened.hasKey("isSound"));
  EXPECT_FALSE(reopened.hasKey("other"));
  EXPECT_EQ(reopened.getInt("afterClear"), 9);
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndSettingsStartEmpty) {
  {
    // One repeated character lacks the header that an SQLite file begins with, so this cannot be
    // opened as a database.
    std::ofstream garbage(file(), std::ios::binary);
    garbage << std::string(8192, '\x5a');
  }
  std::vector<std::string> lines;
  setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  {
    Prefs prefs(file());
    // The sink goes away right after the constructor, so the single line expected below must come
    // from opening the file.
    setLogSink(nullptr);
    EXPECT_FALSE(prefs.hasKey("anything"));
    prefs.setInt("fresh", 1);
    EXPECT_TRUE(prefs.save());
  }
  setLogSink(nullptr);
  std::filesystem::path bad = file();
  // += extends the file name to "prefs.sqlite.bad", where / would have added a path component.
  bad += ".bad";
  EXPECT_TRUE(std::filesystem::exists(bad));
  // The unchanged size shows that the damaged content was kept, not overwritten by the new
  // database.
  EXPECT_EQ(std::filesystem::file_size(bad), 8192u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("level=warn component=prefs"), std::string::npos);
  EXPECT_EQ(Prefs(file()).getInt("fresh"), 1);
}

TEST_F(PrefsTest, UnwritableFolderKeepsValuesInMemoryAndSaveSaysSo) {
  // A path under a regular file can never be created, even by root.
  std::ofstream(m_folder.path() / "plain-file") << "x";
  setLogSink([](std::string_view) {});
  Prefs prefs(m_folder.path() / "plain-file" / "prefs.sqlite");
  prefs.setInt("coins", 10);
  setLogSink(nullptr);
  EXPECT_EQ(prefs.getInt("coins"), 10);
  EXPECT_FALSE(prefs.save());
}

}  // namespace
}  // namespace verbora::io
