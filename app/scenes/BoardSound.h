#pragma once
// Routes a board's four clips (word found, level finished, button click,
// coins short, in GameManager's order) to the sound kit, when the app has
// sound. Call after the board is built and before GameManager::GameStart.
// Main thread only.

namespace verbora {
class GameManager;
}

namespace verbora::scenes {

struct AppServices;

void routeBoardSound(GameManager& game, const AppServices& services);

}  // namespace verbora::scenes
