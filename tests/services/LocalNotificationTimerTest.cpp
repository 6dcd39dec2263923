/*
 * Runs the reminder's systemd user timer against a temporary home and a shell script in place of
 * systemctl. Each test writes the script first, then builds the timer from options() and calls it.
 * What happened is read back from two places: the unit files under the home folder and the
 * script's log of its arguments. Quoting of unit values is checked separately, without files.
 */
#include "services/LocalNotificationTimer.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace verbora::notifications {
namespace {

// A file that can't be opened gives an empty string, so a missing unit fails the text checks
// instead of stopping the test.
std::string readAll(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A stand-in systemctl: appends its arguments to calls.log, one call a line;
// `show-environment` answers as `managerRuns` says.
class UserTimerTest : public ::testing::Test {
 protected:
  void writeSystemctl(bool managerRuns) {
    std::ofstream script(systemctl());
    // The subcommand is looked for in $2 because --user comes first in each call.
    script << "#!/bin/sh\n"
           << "echo \"$*\" >> '" << (m_folder.path() / "calls.log").string() << "'\n"
           << "if [ \"$2\" = show-environment ]; then exit " << (managerRuns ? 0 : 1) << "; fi\n"
           << "exit 0\n";
    // Closed before use: Linux refuses to run a file still open for writing. The stream also
    // creates it without the execute bit, hence the chmod.
    script.close();
    ::chmod(systemctl().c_str(), 0755);
  }
  std::filesystem::path systemctl() const { return m_folder.path() / "systemctl"; }
  std::string calls() const { return readAll(m_folder.path() / "calls.log"); }
  // The space and the percent sign are there to exercise the quoting. The home folder doesn't
  // exist yet, so schedule has to create the whole path to the units.
  TimerOptions options() const {
    return {m_folder.path() / "home", systemctl().string(), "/opt/Verbora Games/verbora",
            m_folder.path() / "data 100%"};
  }

  testsupport::TempFolder m_folder{"verbora-timer"};
};

TEST_F(UserTimerTest, ScheduleWritesBothUnitsAndStartsTheTimerCancelRemovesThem) {
  writeSystemctl(true);
  LocalNotificationTimer timer(options());
  ASSERT_TRUE(timer.isAvailable());
  ASSERT_TRUE(timer.schedule(*io::DateTime::fromParts(2026, 12, 25, 11, 0, 0)));

  const auto units = m_folder.path() / "home/.config/systemd/user";
  EXPECT_EQ(timer.unitFolder(), units);
  const std::string timerText = readAll(units / "verbora-reminder.timer");
  EXPECT_NE(timerText.find("\nOnCalendar=2026-12-25 11:00:00\n"), std::string::npos) << timerText;
  // With Persistent, systemd runs a reminder missed while the machine was off once the timer is
  // active again.
  EXPECT_NE(timerText.find("\nPersistent=true\n"), std::string::npos);
  EXPECT_NE(timerText.find("\nUnit=verbora-reminder.service\n"), std::string::npos);
  const std::string service = readAll(units / "verbora-reminder.service");
  // The program's path is one quoted word even with a space; % is escaped
  // so systemd does not read it as a specifier.
  EXPECT_NE(service.find("\nExecStart=\"/opt/Verbora Games/verbora\" notify\n"), std::string::npos)
      << service;
  EXPECT_NE(service.find("\nEnvironment=\"VERBORA_DATA_DIR=" +
                         (m_folder.path() / "data 100%%").string() + "\"\n"),
            std::string::npos)
      << service;
  // The order counts: the reload makes systemd read the new files before enable and restart name
  // them, and restart makes an already running timer take the new date. The single
  // show-environment shows that isAvailable and schedule share one probe.
  EXPECT_EQ(calls(),
            "--user show-environment\n--user daemon-reload\n--user enable verbora-reminder.timer\n"
            "--user restart verbora-reminder.timer\n");

  ASSERT_TRUE(timer.cancel());
  EXPECT_FALSE(std::filesystem::exists(units / "verbora-reminder.timer"));
  EXPECT_FALSE(std::filesystem::exists(units / "verbora-reminder.service"));
  // Searched for and not compared whole, as the log still holds the lines from scheduling.
  EXPECT_NE(calls().find("--user disable --now verbora-reminder.timer\n--user daemon-reload\n"),
            std::string::npos);
}

TEST_F(UserTimerTest, WithoutAUserServiceManagerNothingIsWritten) {
  writeSystemctl(false);
  LocalNotificationTimer timer(options());
  EXPECT_FALSE(timer.isAvailable());
  EXPECT_FALSE(timer.schedule(*io::DateTime::fromParts(2026, 12, 25, 11)));
  EXPECT_FALSE(std::filesystem::exists(timer.unitFolder() / "verbora-reminder.timer"));
  // Cancelling succeeds when there is nothing to remove, and without calling systemctl.
  EXPECT_TRUE(timer.cancel());
  EXPECT_EQ(calls(), "--user show-environment\n");  // asked once, nothing else run

  // A systemctl that can't be run counts as no service manager, just like one that answers with an
  // error.
  TimerOptions missing = options();
  missing.systemctl = (m_folder.path() / "no-such-systemctl").string();
  EXPECT_FALSE(LocalNotificationTimer(missing).isAvailable());
}

TEST(UnitQuoting, QuotesEscapesAndRefusesControlCharacters) {
  EXPECT_EQ(quoteForUnit("/usr/games/verbora"), "\"/usr/games/verbora\"");
  EXPECT_EQ(quoteForUnit("a \"b\" \\c 5%"), "\"a \\\"b\\\" \\\\c 5%%\"");
  // A line break would end the value and begin another directive, so the whole text is refused
  // with an empty result.
  EXPECT_EQ(quoteForUnit("line\nExecStart=/bin/evil"), "");
}

}  // namespace
}  // namespace verbora::notifications
