/*
 * Keeps one process-wide port pointer: the first registration holds until that same port
 * unregisters, and registering the holder again still returns true.
 */
#include "wordsearch/GameActivityPort.h"

namespace verbora {

namespace {
GameActivityPort* g_port = nullptr;
}  // namespace

GameActivityPort* GameActivityPort::instance() { return g_port; }

bool GameActivityPort::registerInstance(GameActivityPort* port) {
  if (g_port && g_port != port) return false;
  g_port = port;
  return true;
}

void GameActivityPort::unregisterInstance(GameActivityPort* port) {
  if (g_port == port) g_port = nullptr;
}

}  // namespace verbora
