#pragma once
// The per-user timer that shows a reminder while the game is closed: a
// systemd user timer, verbora-reminder.timer, that fires once at the
// reminder's time and runs `<game> notify`, which shows the stored reminder.
//
// The two unit files live in <home>/.config/systemd/user/. systemctl is run
// as a separate program with an argument vector (never a shell) and a time
// limit. Where there is no user service manager (no systemd, no user
// session), isAvailable() is false and nothing is written: the game shows a
// due reminder at its next start instead. Main thread only; each call may
// block for as long as systemctl takes (a few milliseconds).

#include "engine/io/DateTime.h"

#include <filesystem>
#include <string>
#include <vector>

namespace verbora::notifications {

struct TimerOptions {
  std::filesystem::path home;           // the user's home folder
  std::string systemctl = "systemctl";  // a name looked up in PATH, or a path
  std::filesystem::path program;        // the game's executable, run as `<program> notify`
  std::filesystem::path dataFolder;     // handed to the program as VERBORA_DATA_DIR
};

class LocalNotificationTimer {
 public:
  static constexpr const char* kTimerName = "verbora-reminder.timer";
  static constexpr const char* kServiceName = "verbora-reminder.service";

  // Options for this user and this game: $HOME, systemctl from PATH, the
  // running executable and the game's data folder.
  static TimerOptions defaultOptions();

  explicit LocalNotificationTimer(TimerOptions options);

  // True when `systemctl --user` reaches a running user service manager.
  // Asked once; later calls answer the same.
  bool isAvailable();
  // Writes both units for a single firing at `fireAt` (local time), reloads
  // the manager and (re)starts the timer. False when any step failed.
  bool schedule(io::DateTime fireAt);
  // Stops and disables the timer and removes both units; true when nothing
  // of it is left (also when there was none).
  bool cancel();

  std::filesystem::path unitFolder() const;

 private:
  bool systemctl(const std::vector<std::string>& arguments) const;

  TimerOptions m_options;
  int m_available = -1;  // -1 not asked yet
};

// `text` quoted for an ExecStart= or Environment= line of a unit file
// ("...", with \, " and % escaped); empty when it holds a control character.
std::string quoteForUnit(const std::string& text);

}  // namespace verbora::notifications
