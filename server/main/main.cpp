// verbora-server: the Verbora HTTP backend. See --help for every setting.

#include "server/Log.h"
#include "server/Server.h"
#include "server/Settings.h"

#include <cstdio>

int main(int argc, char** argv) {
  // Server lines carry their time: operators read them beside other logs.
  verbora::io::setLogTimestamps(true);
  using namespace verbora::server;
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
  Server server(std::move(outcome.settings));
  return server.run();
}
