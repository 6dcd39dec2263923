/*
 * Writes a systemd service and timer pair for one reminder and drives the user's service manager
 * through systemctl. schedule() quotes the paths, writes both units, then reloads, enables and
 * restarts; cancel() undoes this in reverse. Both depend on isAvailable(), whose answer is kept
 * after the first query.
 */
#include "services/LocalNotificationTimer.h"

#include "engine/io/DataFolder.h"
#include "engine/io/DateFormat.h"
#include "engine/io/Log.h"
#include "engine/io/RunCapturing.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace verbora::notifications {
namespace {

// The limit holds for each systemctl run, not for a whole schedule(), which makes three runs plus
// the first availability query.
constexpr auto kSystemctlLimit = std::chrono::seconds(10);

// Runs `arguments`; true when it exited 0 within `limit` (it is killed after
// that). Its output is read and dropped.
bool runQuietly(const std::vector<std::string>& arguments, std::chrono::milliseconds limit) {
  constexpr std::size_t kMaxOutputBytes = 1024 * 1024;
  return io::runCapturing(arguments, limit, kMaxOutputBytes).has_value();
}

bool writeFile(const std::filesystem::path& folder, const std::string& name,
               const std::string& text) {
  io::DataFolder units(folder);
  std::string error;
  if (units.writeText(name, text, &error)) return true;
  io::logWarning("notifications", "cannot write " + (folder / name).string() + ": " + error);
  return false;
}

}  // namespace

std::string quoteForUnit(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    // A line break would end the unit file's line and start another setting, so such text is
    // refused. Accepted text has at least its two quotes, so an empty result always means refusal.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return {};
    if (c == '\\' || c == '"') quoted += '\\';
    // Doubled, a percent sign stands for itself: /opt/100% becomes "/opt/100%%".
    if (c == '%') quoted += '%';  // systemd's specifier character
    quoted += c;
  }
  return quoted + "\"";
}

TimerOptions LocalNotificationTimer::defaultOptions() {
  TimerOptions options;
  const char* home = std::getenv("HOME");
  options.home = home && *home ? home : ".";
  std::error_code error;
  // On failure the path comes back empty instead of an exception being thrown, and schedule()
  // refuses an empty program.
  options.program = std::filesystem::read_symlink("/proc/self/exe", error);
  options.dataFolder = io::DataFolder::instance().root();
  return options;
}

LocalNotificationTimer::LocalNotificationTimer(TimerOptions options)
    : m_options(std::move(options)) {}

std::filesystem::path LocalNotificationTimer::unitFolder() const {
  return m_options.home / ".config/systemd/user";
}

bool LocalNotificationTimer::systemctl(const std::vector<std::string>& arguments) const {
  std::vector<std::string> command = {m_options.systemctl, "--user"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return runQuietly(command, kSystemctlLimit);
}

bool LocalNotificationTimer::isAvailable() {
  if (m_available < 0) m_available = systemctl({"show-environment"}) ? 1 : 0;
  return m_available == 1;
}

bool LocalNotificationTimer::schedule(io::DateTime fireAt) {
  if (!isAvailable()) return false;
  const std::string program = quoteForUnit(m_options.program.string());
  const std::string data = quoteForUnit("VERBORA_DATA_DIR=" + m_options.dataFolder.string());
  // The program path is tested by itself as well, because quoting an empty path gives a pair of
  // quotes, which is not empty.
  if (program.empty() || data.empty() || m_options.program.empty()) {
    io::logWarning("notifications", "the reminder timer cannot name the game's program");
    return false;
  }
  const std::string service =
      "[Unit]\nDescription=Verbora daily bonus reminder\n\n[Service]\nType=oneshot\nEnvironment=" +
      data + "\nExecStart=" + program + " notify\n";
  // Persistent: a firing missed while the computer was off or the user
  // logged out happens at the next login instead.
  const std::string timer =
      "[Unit]\nDescription=Verbora daily bonus reminder\n\n[Timer]\nOnCalendar=" +
      io::formatDate(fireAt, "yyyy-MM-dd HH:mm:ss") +
      "\nAccuracySec=1s\nPersistent=true\nUnit=" + kServiceName +
      "\n\n[Install]\nWantedBy=timers.target\n";
  if (!writeFile(unitFolder(), kServiceName, service) ||
      !writeFile(unitFolder(), kTimerName, timer))
    return false;
  // The order matters: the manager must reread the units before it can enable the new ones.
  // Enabling makes the timer start again at later logins, and restart, unlike start, also makes an
  // already running timer take the new time.
  return systemctl({"daemon-reload"}) && systemctl({"enable", kTimerName}) &&
         systemctl({"restart", kTimerName});
}

bool LocalNotificationTimer::cancel() {
  std::error_code error;
  // Noted before the files go, since the answer is needed again for the reload at the end.
  const bool hadUnits = std::filesystem::exists(unitFolder() / kTimerName, error);
  // Disabled while the unit file still exists, so systemctl can find what to stop and unlink.
  if (hadUnits && isAvailable()) systemctl({"disable", "--now", kTimerName});
  bool removed = true;
  for (const char* name : {kTimerName, kServiceName}) {
    // Removing a file that does not exist is no error, so cancelling with no timer set still
    // returns true.
    std::filesystem::remove(unitFolder() / name, error);
    if (error) removed = false;
  }
  if (hadUnits && isAvailable()) systemctl({"daemon-reload"});
  return removed;
}

}  // namespace verbora::notifications
