#pragma once
// Where the game finds its server before the remote configuration has named
// the backend: the server's own address (environment VERBORA_SERVER_URL,
// default http://127.0.0.1:8470/), its remote-configuration route and the
// connectivity probe (environment VERBORA_PROBE_URL, default the server's
// /healthz). Read from the environment on each call; any thread.

#include <string>
#include <string_view>

namespace verbora::ServerAddress {

inline constexpr const char* kServerUrlVariable = "VERBORA_SERVER_URL";
inline constexpr const char* kProbeUrlVariable = "VERBORA_PROBE_URL";
inline constexpr std::string_view kDefaultServerUrl = "http://127.0.0.1:8470/";
inline constexpr std::string_view kRemoteConfigRoute = "remote-config";
inline constexpr std::string_view kHealthRoute = "healthz";

// The server's address, always ending with "/".
std::string serverUrl();
// The address of the remote configuration values.
std::string remoteConfigUrl();
// The address the connectivity probe asks.
std::string probeUrl();

}  // namespace verbora::ServerAddress
