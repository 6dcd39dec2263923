#pragma once
// The home and game scenes restyled in the game's look after their plain
// builders ran: the screen gradient instead of flat fills, rounded panels
// with soft shadows, the display font, code-drawn icons on the buttons, the
// ranking's podium cards stacked. Node names and the wiring of the
// components stay as the builders made them, so the screens' logic finds
// everything where it expects it. Main thread only.

namespace verbora::engine {
class Engine;
}
namespace verbora {
struct GameScene;
struct HomeScene;
}  // namespace verbora

namespace verbora::scenes {

// Restyles a freshly built home scene.
void themeHomeScene(engine::Engine& engine, const HomeScene& scene);
// Restyles a freshly built game scene (the board itself: themeBoard).
void themeGameScene(const GameScene& scene);

}  // namespace verbora::scenes
