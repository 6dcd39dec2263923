#pragma once
// One-line structured logs on stderr for the servers (verbora-server and
// verbora-realtime): `time=... level=info event=request route=... status=200`.
// Values are written as the game's own log writes them (io::appendLogValue:
// quoted and escaped when they hold spaces, quotes, "=" or control
// characters). A line is written with one
// call, so lines from different threads never mix; any thread may log.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace verbora::server {

enum class LogLevel { info, warning, error };

using LogField = std::pair<std::string_view, std::string>;

// Writes one line: the time, the level, the event name and the fields in order.
void logEvent(LogLevel level, std::string_view event, std::initializer_list<LogField> fields = {});

// Turns info lines off (load benchmarks measure the server, not stderr);
// warnings and errors are always written.
void setInfoLogging(bool enabled);

}  // namespace verbora::server
