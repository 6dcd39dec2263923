/*
 * Exercises a folder of data files on a real temporary directory: round trips, listing, refused
 * names, writes that fail or are killed half way, and the choice of the default root. The failure
 * tests install a hook that is asked at each step of a write, then compare what the folder reports
 * with what is really on disk. The hook and the log sink are shared by the whole process, so the
 * fixture resets both after each test.
 */
#include "engine/io/DataFolder.h"

#include "engine/io/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace verbora::io {
namespace {

class DataFolderTest : public ::testing::Test {
 protected:
  // Runs even when a test stops at a failed ASSERT, so a failing hook cannot leak into the next
  // test.
  void TearDown() override {
    DataFolder::setWriteFailureHook(nullptr);
    setLogSink(nullptr);
  }

  // Every entry on disk, temporary files included.
  std::vector<std::string> entriesOnDisk() const {
    // The iterator does not descend into subfolders and gives no fixed order, so callers compare
    // either a single name or just the count.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_temp.path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  testsupport::TempFolder m_temp{"verbora-io"};
  // Takes the path of m_temp, which must therefore be declared, and so constructed, first.
  DataFolder m_folder{m_temp.path()};
};

TEST_F(DataFolderTest, TextAndBytesRoundTripAndListHidesNothingButTemporaries) {
  // Zero bytes, 255 and both line-end characters would expose C-string handling or a text-mode
  // conversion.
  const std::vector<std::uint8_t> bytes = {0, 255, 10, 13, 0, 'x'};
  ASSERT_TRUE(m_folder.writeText("playerData.json", "{\"a\":1}"));
  // The subfolder does not exist yet; the write has to create it.
  ASSERT_TRUE(m_folder.writeBytes("pictures/level_3.png", bytes));
  ASSERT_TRUE(m_folder.writeText("empty.txt", ""));
  ASSERT_TRUE(m_folder.writeText("playerData.json", "{\"a\":2}"));

  EXPECT_EQ(m_folder.readText("playerData.json"), "{\"a\":2}");
  EXPECT_EQ(m_folder.readBytes("pictures/level_3.png"), bytes);
  EXPECT_EQ(m_folder.readText("empty.txt"), "");
  // The subfolder itself is not listed, and the names come sorted although playerData.json was
  // written first.
  EXPECT_EQ(m_folder.list(), (std::vector<std::string>{"empty.txt", "playerData.json"}));
  EXPECT_EQ(m_folder.list("pictures"), std::vector<std::string>{"level_3.png"});

  std::string error;
  EXPECT_FALSE(m_folder.readText("missing.json", &error).has_value());
  EXPECT_NE(error.find("missing.json"), std::string::npos);

  EXPECT_TRUE(m_folder.remove("playerData.json"));
  EXPECT_FALSE(m_folder.exists("playerData.json"));
  EXPECT_TRUE(m_folder.remove("playerData.json"));  // already gone is fine
}

TEST_F(DataFolderTest, NamesThatCouldLeaveTheFolderAreRefused) {
  struct Case {
    std::string name;
    bool safe;
  };
  // The name is judged by its parts between slashes. An empty part, "." or ".." is refused, which
  // covers a leading, doubled or trailing slash, while dots inside a longer part, as in "a..b",
  // are fine. The last row passes an explicit length of 3, since otherwise the string would end at
  // the zero byte and become plain "a".
  const Case cases[] = {
      {"playerData.json", true},
      {"pictures/a.png", true},
      {".hidden", true},
      {"a..b", true},
      {"", false},
      {"..", false},
      {"../outside", false},
      {"a/../../outside", false},
      {"/etc/passwd", false},
      {"a//b", false},
      {"./a", false},
      {"a/", false},
      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DataFolder::isSafeName(c.name), c.safe);
    // The check must also be applied by the operations themselves, not just offered by
    // isSafeName().
    if (!c.safe) {
      std::string error;
      EXPECT_FALSE(m_folder.writeText(c.name, "x", &error));
      EXPECT_FALSE(error.empty());
      EXPECT_FALSE(m_folder.readText(c.name).has_value());
      EXPECT_FALSE(m_folder.remove(c.name));
    }
  }
  // Both "../outside" and "a/../../outside" would resolve to this sibling of the temporary folder.
  EXPECT_FALSE(std::filesystem::exists(m_temp.path().parent_path() / "outside"));
}

// Fails each step of a write in turn: before the rename the old file must be
// whole and no temporary file may be left; a failure after it has the new one.
TEST_F(DataFolderTest, AFailedStepLeavesTheOldFileWholeAndNoTemporary) {
  setLogSink([](std::string_view) {});
  const WriteStep steps[] = {WriteStep::CreateTemporary, WriteStep::WriteData, WriteStep::SyncFile,
                             WriteStep::Rename, WriteStep::SyncFolder};
  for (WriteStep failing : steps) {
    SCOPED_TRACE(static_cast<int>(failing));
    // The hook from the previous round is still installed and would make this preparing write
    // fail.
    DataFolder::setWriteFailureHook(nullptr);
    ASSERT_TRUE(m_folder.writeText("playerData.json", "old contents"));
    // Returning true makes that step fail; the other steps run normally.
    DataFolder::setWriteFailureHook([failing](WriteStep step) { return step == failing; });

    std::string error;
    // The new text is far longer than the old, so a partly written file could not pass for either
    // of them.
    EXPECT_FALSE(m_folder.writeText("playerData.json", std::string(100000, 'n'), &error));
    EXPECT_FALSE(error.empty());
    // Syncing the folder comes after the rename, so the call reports failure although the new
    // contents are already in place.
    const bool renamed = failing == WriteStep::SyncFolder;
    EXPECT_EQ(m_folder.readText("playerData.json"),
              renamed ? std::string(100000, 'n') : "old contents");
    EXPECT_EQ(entriesOnDisk(), std::vector<std::string>{"playerData.json"});
  }
}

// A process killed just before the rename (a crash mid-write) leaves the old
// file whole; its temporary file stays on disk but out of list().
TEST_F(DataFolderTest, AProcessKilledMidWriteLeavesTheOldFileWhole) {
  ASSERT_TRUE(m_folder.writeText("playerData.json", "old contents"));
  // The child has its own copy of memory, so the hook it installs does not reach the parent, while
  // the files on disk are shared.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DataFolder::setWriteFailureHook([](WriteStep step) {
      // SIGKILL cannot be caught, so no destructor or error path gets to tidy up, just as in a
      // crash.
      if (step == WriteStep::Rename) ::raise(SIGKILL);
      return false;
    });
    // Does not return if the hook fires. Should it return, _exit ends the child without running
    // the fixture's teardown a second time, and the WIFSIGNALED check in the parent fails.
    m_folder.writeText("playerData.json", "new contents that never land");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(m_folder.readText("playerData.json"), "old contents");
  EXPECT_EQ(m_folder.list(), std::vector<std::string>{"playerData.json"});
  EXPECT_EQ(entriesOnDisk().size(), 2u);  // the orphaned temporary
}

TEST(DataFolderRoot, EnvironmentChoosesTheFolder) {
  struct Saved {
    const char* name;
    std::string value;
    // Tells an unset variable from one set to an empty string, so that each is restored as it was.
    bool set;
  };
  std::vector<Saved> saved;
  for (const char* name : {"VERBORA_DATA_DIR", "XDG_DATA_HOME", "HOME"}) {
    const char* value = std::getenv(name);
    saved.push_back({name, value ? value : "", value != nullptr});
  }
  ::setenv("VERBORA_DATA_DIR", "/srv/a", 1);
  ::setenv("XDG_DATA_HOME", "/srv/xdg", 1);
  ::setenv("HOME", "/srv/home", 1);
  EXPECT_EQ(DataFolder::defaultRoot(), "/srv/a");
  ::unsetenv("VERBORA_DATA_DIR");
  // The general data folder gets "verbora" appended, while VERBORA_DATA_DIR above is used exactly
  // as given.
  EXPECT_EQ(DataFolder::defaultRoot(), "/srv/xdg/verbora");
  ::setenv("XDG_DATA_HOME", "relative", 1);  // ignored unless absolute
  EXPECT_EQ(DataFolder::defaultRoot(), "/srv/home/.local/share/verbora");
  // The checks above are EXPECTs, not ASSERTs, so a failure still reaches this restoring loop.
  for (const Saved& s : saved) {
    if (s.set)
      ::setenv(s.name, s.value.c_str(), 1);
    else
      ::unsetenv(s.name);
  }
}

}  // namespace
}  // namespace verbora::io
