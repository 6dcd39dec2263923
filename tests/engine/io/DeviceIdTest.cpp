/*
 * Checks how a device id is created, kept in a file and overridden by an environment variable. The
 * fixture gives each test an empty folder and removes the variable, so the first load has to make
 * a new id, and later loads are compared with both that id and the file.
 */
#include "engine/io/DeviceId.h"

#include "engine/io/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace verbora::io {
namespace {

class DeviceIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string before the variable is removed, as the pointer from getenv may not
    // outlive that. An empty optional means the variable was not set.
    if (const char* value = std::getenv("VERBORA_DEVICE_ID")) m_saved = value;
    ::unsetenv("VERBORA_DEVICE_ID");
    setLogSink([](std::string_view) {});
  }
  void TearDown() override {
    if (m_saved)
      ::setenv("VERBORA_DEVICE_ID", m_saved->c_str(), 1);
    else
      ::unsetenv("VERBORA_DEVICE_ID");
    setLogSink(nullptr);
  }

  std::optional<std::string> m_saved;
  testsupport::TempFolder m_temp{"verbora-io"};
  DataFolder m_folder{m_temp.path()};
};

// regex_match has to cover the whole string, so a longer id or an upper-case digit fails.
bool isHexId(const std::string& id) { return std::regex_match(id, std::regex("[0-9a-f]{32}")); }

TEST_F(DeviceIdTest, StableAcrossReadsAndRenewedWhenDeletedOrDamaged) {
  std::string first = loadDeviceId(m_folder);
  EXPECT_TRUE(isHexId(first)) << first;
  EXPECT_EQ(m_folder.readText("device_id"), first);
  // A second folder object on the same path shows that the id comes from disk and not from the
  // first object.
  EXPECT_EQ(loadDeviceId(DataFolder(m_temp.path())), first);

  ASSERT_TRUE(m_folder.remove("device_id"));
  std::string second = loadDeviceId(m_folder);
  EXPECT_TRUE(isHexId(second));
  EXPECT_NE(second, first);

  ASSERT_TRUE(m_folder.writeText("device_id", "not-an-id"));
  std::string third = loadDeviceId(m_folder);
  EXPECT_TRUE(isHexId(third));
  EXPECT_EQ(m_folder.readText("device_id"), third);
}

TEST_F(DeviceIdTest, EnvironmentOverridesWithoutTouchingTheFile) {
  std::string stored = loadDeviceId(m_folder);
  ::setenv("VERBORA_DEVICE_ID", "player-two", 1);
  EXPECT_EQ(loadDeviceId(m_folder), "player-two");
  // The override must not be written to disk, or it would outlast the variable.
  EXPECT_EQ(m_folder.readText("device_id"), stored);
  ::setenv("VERBORA_DEVICE_ID", "has space", 1);  // malformed: the stored id stays in use
  EXPECT_EQ(loadDeviceId(m_folder), stored);
}

}  // namespace
}  // namespace verbora::io
