#pragma once
// The theme sheet: every icon, the found-word palette, the avatars, the
// flags and the text styles on one screen, for reviewing the art kit.

namespace verbora::engine {
class Engine;
}

namespace verbora::review {

// Builds the sheet under the engine's canvas.
void buildThemeSheet(engine::Engine& engine);

}  // namespace verbora::review
