// The outbox on disk: each step of its atomic write failing in turn, and a
// damaged file, lose nothing that was already safe.

#include "backend/Outbox.h"

#include "engine/io/DataFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace verbora {
namespace {

// Gives each test an outbox folder under the temp directory, named by process id and deleted
// afterwards, so no saved entries reach a later test in the same process.
class OutboxTest : public ::testing::Test {
 protected:
  OutboxTest()
      : m_root(std::filesystem::path(::testing::TempDir()) /
               ("verbora-outbox-file-" + std::to_string(::getpid()))),
        folder(m_root) {}
  // The write hook is static and would outlive the test, so it is cleared here even when an ASSERT
  // returns early. The error_code overload keeps a failed removal from throwing out of the
  // destructor.
  ~OutboxTest() override {
    io::DataFolder::setWriteFailureHook({});
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  // Reads through a second Outbox, so the result shows what the file holds, not what the tested
  // outbox has in memory.
  std::vector<OutboxEntry> onDisk() const {
    Outbox reread;
    EXPECT_TRUE(reread.open(&folder));
    return reread.entries();
  }

  // Declared before folder, which is constructed from it; members are initialised in declaration
  // order.
  std::filesystem::path m_root;
  io::DataFolder folder;
};

TEST_F(OutboxTest, AFailedWriteStepKeepsTheEntryToSendAndTheOldFileWhole) {
  Outbox outbox;
  ASSERT_TRUE(outbox.open(&folder));
  ASSERT_TRUE(outbox.add({"coins", "updatecoins.php", R"({"total_stars":"10"})", "key-1"}));
  for (io::WriteStep failing : {io::WriteStep::CreateTemporary, io::WriteStep::WriteData,
                                io::WriteStep::SyncFile, io::WriteStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(failing));
    io::DataFolder::setWriteFailureHook([failing](io::WriteStep step) { return step == failing; });
    // False reports the failed write only; the entry itself is still queued.
    EXPECT_FALSE(outbox.add({"spend", "buystickers.php", R"({"total_stars":"5"})", "key-x"}));
    io::DataFolder::setWriteFailureHook({});
    // Still held, so still sent; the file on disk is the last whole one.
    EXPECT_EQ(outbox.entries().back().key, "key-x");
    const auto saved = onDisk();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].key, "key-1");
    // With the hook cleared, this drops key-x again, so each round starts with key-1 alone.
    ASSERT_TRUE(outbox.remove("key-x"));
  }
  // The next successful write carries everything held.
  ASSERT_TRUE(outbox.add({"level", "updatecoins.php", R"({"league_level":"3"})", "key-2"}));
  const auto saved = onDisk();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[1].kind, "level");
  ASSERT_TRUE(outbox.remove("key-1"));
  ASSERT_EQ(onDisk().size(), 1u);
}

TEST_F(OutboxTest, ADamagedFileIsKeptAsideAndNewUpdatesStayDurable) {
  // Cut off inside the first entry, so it cannot be parsed.
  const std::string damaged = R"({"pending":[{"kind":"coins","path":"updatecoins.php",)";
  ASSERT_TRUE(folder.writeText(Outbox::kFileName, damaged));
  Outbox outbox;
  std::string error;
  EXPECT_FALSE(outbox.open(&folder, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(*folder.readText(Outbox::kDamagedFileName), damaged);
  EXPECT_TRUE(outbox.add({"coins", "updatecoins.php", "{}", "key-3"}));
  const auto saved = onDisk();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].key, "key-3");
}

}  // namespace
}  // namespace verbora
