#pragma once
// The game board screen, assembled with the themed templates: the
// background, a top bar with the coin balance, the hint carousel, the
// selected-word strip, the board panel with the grid and the power-ups.

namespace verbora::engine {
class Engine;
}

namespace verbora::scenes {

struct AppServices;

// Builds the board screen on the fixture level (<assets>/fixtures/board_level.json,
// copied there from app/fixtures by the build) and starts the game on it.
void buildBoardScene(engine::Engine& engine, const AppServices& services);

}  // namespace verbora::scenes
