#pragma once
// Command-line flags and environment variables for the servers: one table
// of options per program (flag, variable, help line, how to store and show
// a value), read the same way by verbora-server and verbora-realtime.
//
// Variables are read first and flags win. A variable that is set but empty
// counts as unset, so `VERBORA_PORT=` in a service file keeps the default.
// A flag's name is checked before its value, so a mistyped last option is
// reported as unknown rather than as missing its value. Switches take no
// value. Header only; any thread, but parsing reads the process environment.

#include <charconv>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace verbora::flags {

template <class Settings>
struct Option {
  const char* flag;
  const char* variable;  // null: no environment variable
  const char* help;
  // Stores `text`; false when it is not a valid value.
  std::function<bool(Settings&, const std::string& text)> set;
  // The value as help text shows it.
  std::function<std::string(const Settings&)> show;
  bool isSwitch = false;  // present or absent, no value
};

// A number in [lowest, highest], written in decimal (integers) or as
// from_chars reads a floating-point number.
template <class Settings, class T>
Option<Settings> number(const char* flag, const char* variable, const char* help,
                        T Settings::*field, T lowest, T highest) {
  return {flag, variable, help,
          [=](Settings& s, const std::string& text) {
            T value{};
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc() || end != text.data() + text.size() || value < lowest ||
                value > highest) {
              return false;
            }
            s.*field = value;
            return true;
          },
          [=](const Settings& s) {
            std::ostringstream out;
            out << s.*field;
            return out.str();
          }};
}

// Any text.
template <class Settings>
Option<Settings> text(const char* flag, const char* variable, const char* help,
                      std::string Settings::*field) {
  return {flag, variable, help,
          [=](Settings& s, const std::string& value) {
            s.*field = value;
            return true;
          },
          [=](const Settings& s) { return s.*field; }};
}

// A switch that sets `field` when given (its variable, if any, takes 1 or 0).
template <class Settings>
Option<Settings> toggle(const char* flag, const char* variable, const char* help,
                        bool Settings::*field) {
  return {flag,
          variable,
          help,
          [=](Settings& s, const std::string& value) {
            if (value != "1" && value != "0") return false;
            s.*field = value == "1";
            return true;
          },
          [=](const Settings& s) { return std::string(s.*field ? "on" : "off"); },
          true};
}

// What parsing produced: run with the settings, print the help, or stop.
template <class Settings>
struct Outcome {
  enum class Action { run, help, fail };
  Action action = Action::run;
  Settings settings;
  std::string message;
};

// Reads the variables of `options` from the environment, then `argv`.
template <class Settings>
Outcome<Settings> parse(int argc, const char* const* argv,
                        const std::vector<Option<Settings>>& options) {
  Outcome<Settings> outcome;
  using Action = typename Outcome<Settings>::Action;
  auto fail = [&](std::string message) {
    outcome.action = Action::fail;
    outcome.message = std::move(message);
    return outcome;
  };
  for (const Option<Settings>& option : options) {
    if (!option.variable) continue;
    const char* value = std::getenv(option.variable);
    if (!value || !*value) continue;
    if (!option.set(outcome.settings, value))
      return fail(std::string("bad value for ") + option.variable + ": " + value);
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      outcome.action = Action::help;
      return outcome;
    }
    const auto equals = argument.find('=');
    const std::string name(argument.substr(0, equals));
    const Option<Settings>* match = nullptr;
    for (const Option<Settings>& option : options) {
      if (name == option.flag) match = &option;
    }
    if (!match) return fail("unknown option " + name + " (see --help)");
    std::string value;
    if (match->isSwitch) {
      if (equals != std::string_view::npos) return fail(name + " takes no value");
      value = "1";
    } else if (equals != std::string_view::npos) {
      value = std::string(argument.substr(equals + 1));
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      return fail(name + " needs a value");
    }
    if (!match->set(outcome.settings, value)) return fail("bad value for " + name + ": " + value);
  }
  return outcome;
}

// The help text: `intro`, then every option with its variable and default.
template <class Settings>
std::string help(const std::string& intro, const std::vector<Option<Settings>>& options) {
  const Settings defaults;
  std::ostringstream out;
  out << intro
      << "\nEvery flag can also be given as its environment variable (empty counts as unset); a "
         "flag "
         "wins.\n\n";
  for (const Option<Settings>& option : options) {
    out << "  " << option.flag << (option.isSwitch ? "" : " VALUE");
    if (option.variable) out << "  (" << option.variable << ")";
    out << "\n      " << option.help << "; default \"" << option.show(defaults) << "\"\n";
  }
  out << "  --help\n      this text\n";
  return out.str();
}

}  // namespace verbora::flags
