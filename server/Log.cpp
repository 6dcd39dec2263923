/*
 * Holds the request-logging switch, on by default; relaxed ordering suffices because the flag
 * guards no other data.
 */
#include "server/Log.h"

#include <atomic>

namespace verbora::server {
namespace {
std::atomic<bool> g_requestLogging{true};
}  // namespace

void setRequestLogging(bool enabled) { g_requestLogging.store(enabled, std::memory_order_relaxed); }

bool isRequestLogging() { return g_requestLogging.load(std::memory_order_relaxed); }

}  // namespace verbora::server
