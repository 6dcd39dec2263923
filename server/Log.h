#pragma once
// verbora-server's logging: the servers' structured log plus the switch for
// the per-request access lines.

#include "server/log/StructuredLog.h"

namespace verbora::server {

// Turns request logging off (the benchmarks measure the server, not stderr).
void setRequestLogging(bool enabled);
bool isRequestLogging();

}  // namespace verbora::server
