#include "core/LogManager.h"

#include "engine/io/Log.h"

namespace verbora {

namespace {
LogManager* g_instance = nullptr;
}  // namespace

LogManager* LogManager::Instance() { return g_instance; }

void LogManager::awake() {
  if (g_instance == nullptr) g_instance = this;
}

void LogManager::start() { io::setDebugLogging(isDebug); }

void LogManager::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

void LogManager::OnShowDebug(std::string_view msg) const {
  // Written at info level so that the line depends on this switch alone,
  // not on whether the engine log's debug switch has been applied yet.
  if (isDebug) io::logInfo("game", msg);
}

void LogManager::setDebug(bool debug) {
  isDebug = debug;
  io::setDebugLogging(debug);
}

void LogManager::show(std::string_view msg) {
  if (g_instance) g_instance->OnShowDebug(msg);
}

}  // namespace verbora
