/*
 * Builds the start-up addresses from environment variables, with built-in fallbacks when a
 * variable is unset or empty.
 */
#include "backend/ServerAddress.h"

#include <cstdlib>

namespace verbora::ServerAddress {
namespace {

std::string fromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::string serverUrl() {
  std::string url = fromEnvironment(kServerUrlVariable);
  if (url.empty()) url = kDefaultServerUrl;
  // back() needs a non-empty string, which the default guarantees; the slash lets routes be
  // appended directly.
  if (url.back() != '/') url += '/';
  return url;
}

std::string remoteConfigUrl() { return serverUrl() + std::string(kRemoteConfigRoute); }

std::string probeUrl() {
  std::string url = fromEnvironment(kProbeUrlVariable);
  // An override is used exactly as given.
  return url.empty() ? serverUrl() + std::string(kHealthRoute) : url;
}

}  // namespace verbora::ServerAddress
