#pragma once
// One-line structured logs on stderr: `time=... level=info event=joined
// room=123456 actor=2`. Values with spaces, quotes or "=" are quoted. A line
// is written with one call, so lines from different threads never mix; any
// thread may log. Device ids are never logged.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace verbora::realtime {

enum class LogLevel { info, warning, error };

using LogField = std::pair<std::string_view, std::string>;

// Writes one line: the time, the level, the event name and the fields in order.
void logEvent(LogLevel level, std::string_view event, std::initializer_list<LogField> fields = {});

// Turns the per-room info lines off (the load benchmark measures relaying,
// not stderr); warnings and errors are always written.
void setInfoLogging(bool enabled);

}  // namespace verbora::realtime
