#pragma once
// The game's three scenes registered with the engine by build index and
// name: 0 the start-up scene, 1 "Home" (the level map and its tabs), 2 the
// game scene (the word-search board), each built in the game's look.
// Main thread only.

namespace verbora::engine {
class Engine;
}

namespace verbora::scenes {

struct AppServices;

// Registers the three scenes; `services` is copied and must point to things
// that outlive `engine`. Nothing loads until the caller loads scene 0.
void registerGameScenes(engine::Engine& engine, const AppServices& services);

}  // namespace verbora::scenes
