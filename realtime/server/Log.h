#pragma once
// verbora-realtime logs through the servers' structured log. Device ids are
// never logged.

#include "server/log/StructuredLog.h"

namespace verbora::realtime {

using server::logEvent;
using server::LogField;
using server::LogLevel;
// Turns the per-room info lines off (the load benchmark measures relaying,
// not stderr); warnings and errors are always written.
using server::setInfoLogging;

}  // namespace verbora::realtime
