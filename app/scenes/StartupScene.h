#pragma once
// Scene 0, the start-up scene: the themed splash (the "Verbora" logo, the
// progress bar, the waiting message and a spinner) and, once per run, the
// node of long-lived services that every later scene finds through their
// Instance(): DataController with its overlays, APIManager,
// RemoteConfigManager, AudioManager with the sound kit's named effects,
// ErrorManager with its panel, LogManager, AdsManager, StorageManagement,
// EventManager and FrameRateManager. That node carries the keep-across-scenes
// marker, so the services outlive every scene load and the splash does not.
// Main thread only.

namespace verbora::engine {
class Engine;
}

namespace verbora::scenes {

struct AppServices;

// Name of the kept node that holds the long-lived services.
inline constexpr const char* kServicesNodeName = "Services";

// Builds the start-up scene; the services are built only the first time
// (a later load of scene 0 finds them alive and builds only the splash).
void buildStartupScene(engine::Engine& engine, const AppServices& services);

}  // namespace verbora::scenes
