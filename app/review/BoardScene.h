#pragma once
// The fixture board screen for the board snapshots: the screen gradient and
// the word-search board in the game's look on a fixed level, with its own
// throw-away settings.

namespace verbora::engine {
class Engine;
}
namespace verbora::scenes {
struct AppServices;
}

namespace verbora::review {

using scenes::AppServices;

// Builds the board screen on the fixture level (<assets>/fixtures/board_level.json,
// copied there from app/fixtures by the build) and starts the game on it.
void buildBoardScene(engine::Engine& engine, const AppServices& services);

}  // namespace verbora::review
