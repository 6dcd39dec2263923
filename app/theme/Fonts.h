#pragma once
// The game's fonts, found through fontconfig by family name: a rounded
// display font for tiles, titles and buttons, Noto Sans for running text,
// Noto Color Emoji for avatars and flags. A family that is not installed
// falls back to fontconfig's nearest match (logged once), never to a crash.

#include "engine/gfx/SceneRenderer.h"

#include <string>
#include <vector>

namespace verbora::theme {

inline constexpr const char* kDisplayFont = "Quicksand";
inline constexpr const char* kDisplayFallback = "Comfortaa";
inline constexpr const char* kTextFont = "Noto Sans";
inline constexpr const char* kEmojiFont = "Noto Color Emoji";

// Label font keys: "ui" (the default key of a label) and "display" use the
// display font, "text" the text font.
void registerFontKeys(gfx::SceneRenderer& renderer);

// The families above that fontconfig does not have; each is logged once.
std::vector<std::string> missingFonts();

}  // namespace verbora::theme
