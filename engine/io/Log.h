#pragma once
// One-line structured log lines on stderr: the one logger of the game and of
// both servers.
//
// A line reads `level=warn component=prefs msg="moved a damaged file aside"
// path=prefs.sqlite`: a level, the component that speaks, a message and any
// key=value pairs, values quoted when they hold spaces, quotes or '='. The
// servers turn time stamps on, so their lines start with
// `time=2026-01-02T03:04:05.678Z`; their message is a short event name such
// as `accept_failed`, which operators search for.
// Debug lines are written only while debug logging is on (the game's log
// switch turns it on and off); info lines can be turned off (load benchmarks
// measure the server, not stderr); warnings and errors are always written.
//
// Any thread may log; lines from several threads (and, on stderr, from
// several processes sharing it) never interleave.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace verbora::io {

enum class LogLevel { Debug, Info, Warning, Error };

// One key=value pair of a log line. The value is formatted when the field is
// made, so the field may outlive what it was made from.
struct LogField {
  LogField(std::string_view key, std::string_view value) : key(key), value(value) {}
  LogField(std::string_view key, const char* value) : key(key), value(value ? value : "") {}
  LogField(std::string_view key, const std::string& value) : key(key), value(value) {}
  LogField(std::string_view key, int value) : key(key), value(std::to_string(value)) {}
  LogField(std::string_view key, long value) : key(key), value(std::to_string(value)) {}
  LogField(std::string_view key, long long value) : key(key), value(std::to_string(value)) {}
  LogField(std::string_view key, unsigned value) : key(key), value(std::to_string(value)) {}
  LogField(std::string_view key, unsigned long value) : key(key), value(std::to_string(value)) {}
  LogField(std::string_view key, unsigned long long value)
      : key(key), value(std::to_string(value)) {}
  LogField(std::string_view key, double value) : key(key), value(std::to_string(value)) {}
  LogField(std::string_view key, bool value) : key(key), value(value ? "true" : "false") {}

  std::string_view key;
  std::string value;
};

// Appends `value` to a log line as a value: bare when it is a plain word,
// else quoted with quotes, backslashes and control characters escaped, so
// one entry always stays on one line. The servers' log writes its values
// the same way.
void appendLogValue(std::string& line, std::string_view value);

// Writes one line unless it is a debug line and debug logging is off.
void log(LogLevel level, std::string_view component, std::string_view message,
         std::initializer_list<LogField> fields = {});

inline void logDebug(std::string_view component, std::string_view message,
                     std::initializer_list<LogField> fields = {}) {
  log(LogLevel::Debug, component, message, fields);
}
inline void logInfo(std::string_view component, std::string_view message,
                    std::initializer_list<LogField> fields = {}) {
  log(LogLevel::Info, component, message, fields);
}
inline void logWarning(std::string_view component, std::string_view message,
                       std::initializer_list<LogField> fields = {}) {
  log(LogLevel::Warning, component, message, fields);
}
inline void logError(std::string_view component, std::string_view message,
                     std::initializer_list<LogField> fields = {}) {
  log(LogLevel::Error, component, message, fields);
}

// Turns debug lines on or off (off at start).
void setDebugLogging(bool enabled);

// Turns info lines on or off (on at start).
void setInfoLogging(bool enabled);

// Starts every line with its UTC time (off at start; the servers turn it on).
void setLogTimestamps(bool enabled);

// True while debug lines are written.
bool isDebugLogging();

// Formats a line exactly as log() writes it, without the trailing newline.
std::string formatLogLine(LogLevel level, std::string_view component, std::string_view message,
                          std::initializer_list<LogField> fields);

// Sends every line to `sink` instead of stderr (tests read what was logged);
// an empty function restores stderr. The sink is called under the log lock,
// so it must not log itself.
void setLogSink(std::function<void(std::string_view line)> sink);

}  // namespace verbora::io
