// The servers' one flag-and-variable reader, through both programs' tables:
// variables first and flags winning, an empty variable counting as unset,
// and every refusal named.
#include "realtime/server/Settings.h"
#include "server/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace verbora::testing {
namespace {

// Sets a variable for one test and restores it after.
class Variable {
 public:
  Variable(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    ::setenv(name, value, 1);
  }
  ~Variable() {
    if (m_old) {
      ::setenv(m_name, m_old->c_str(), 1);
    } else {
      ::unsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

template <class Parse>
auto run(Parse parse, std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "program");
  return parse(static_cast<int>(arguments.size()), arguments.data());
}

TEST(ServerSettings, BothServersReadFlagsAndVariablesTheSameWay) {
  {
    // An empty variable is unset for both (the server used to refuse it,
    // the realtime service to ignore it).
    Variable port("VERBORA_PORT", "");
    Variable realtimePort("VERBORA_REALTIME_PORT", "");
    EXPECT_EQ(run(server::parseSettings, {}).action, server::SettingsOutcome::Action::run);
    EXPECT_EQ(run(realtime::parseSettings, {}).action, realtime::SettingsOutcome::Action::run);
  }
  {
    Variable port("VERBORA_PORT", "9001");
    EXPECT_EQ(run(server::parseSettings, {}).settings.port, 9001);
    EXPECT_EQ(run(server::parseSettings, {"--port", "9002"}).settings.port, 9002) << "a flag wins";
    EXPECT_EQ(run(server::parseSettings, {"--port=9003"}).settings.port, 9003);
  }
  struct Refusal {
    std::vector<const char*> arguments;
    const char* message;
  };
  for (const Refusal& r :
       {Refusal{{"--bogus", "1"}, "unknown option --bogus (see --help)"},
        Refusal{{"--threads", "2", "--bogus"}, "unknown option --bogus (see --help)"},
        Refusal{{"--port"}, "--port needs a value"},
        Refusal{{"--port", "70000"}, "bad value for --port: 70000"},
        Refusal{{"--allow-empty-content=1"}, "--allow-empty-content takes no value"}}) {
    SCOPED_TRACE(r.message);
    const auto outcome = run(server::parseSettings, r.arguments);
    EXPECT_EQ(outcome.action, server::SettingsOutcome::Action::fail);
    EXPECT_EQ(outcome.message, r.message);
  }
  EXPECT_TRUE(run(server::parseSettings, {"--allow-empty-content"}).settings.allowEmptyContent);
  const auto rate = run(realtime::parseSettings, {"--rate", "2.5"});
  EXPECT_EQ(rate.action, realtime::SettingsOutcome::Action::run);
  EXPECT_DOUBLE_EQ(rate.settings.ratePerSecond, 2.5);
  EXPECT_EQ(run(realtime::parseSettings, {"--bogus"}).message,
            "unknown option --bogus (see --help)");
  EXPECT_NE(server::settingsHelp().find("--allow-empty-content\n"), std::string::npos);
  EXPECT_NE(realtime::settingsHelp().find("VERBORA_REALTIME_PORT"), std::string::npos);
}

}  // namespace
}  // namespace verbora::testing
