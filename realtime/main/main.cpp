// verbora-realtime: the Verbora realtime room service. See --help for every
// setting.

#include "realtime/server/Log.h"
#include "realtime/server/Service.h"
#include "realtime/server/Settings.h"

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
  // Server lines carry their time: operators read them beside other logs.
  verbora::io::setLogTimestamps(true);
  using namespace verbora::realtime;
  SettingsOutcome outcome = parseSettings(argc, argv);
  switch (outcome.action) {
    case SettingsOutcome::Action::help:
      std::fputs(settingsHelp().c_str(), stdout);
      return 0;
    case SettingsOutcome::Action::fail:
      verbora::io::logError(kLogComponent, "bad_settings", {{"error", outcome.message}});
      return 2;
    case SettingsOutcome::Action::run:
      break;
  }
  // A peer that vanishes mid-write must not kill the process.
  std::signal(SIGPIPE, SIG_IGN);
  Service service(std::move(outcome.settings));
  return service.run();
}
