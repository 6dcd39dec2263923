#include "core/BackendPort.h"

namespace verbora {

namespace {
// Constant-initialised, so it has no constructor that runs at start-up.
BackendPort* g_backendPort = nullptr;
}  // namespace

BackendPort* BackendPort::instance() { return g_backendPort; }

bool BackendPort::registerInstance(BackendPort* port) {
  if (g_backendPort == nullptr) g_backendPort = port;
  return g_backendPort == port;
}

void BackendPort::unregisterInstance(BackendPort* port) {
  if (g_backendPort == port) g_backendPort = nullptr;
}

}  // namespace verbora
