#pragma once
// verbora-server's logging: the one key=value logger (engine/io/Log.h), the
// component name its lines carry, and the switch for the per-request access
// lines.

#include "engine/io/Log.h"

#include <string_view>

namespace verbora::server {

inline constexpr std::string_view kLogComponent = "server";

// Turns request logging off (the benchmarks measure the server, not stderr).
void setRequestLogging(bool enabled);
bool isRequestLogging();

}  // namespace verbora::server
