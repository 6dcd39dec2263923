#pragma once
// The game's three scenes by build index. Only the home scene's name is fixed
// (the splash screen loads it by name); the others are loaded by index.

#include <string_view>

namespace verbora::Scenes {

inline constexpr int kStartupIndex = 0;
inline constexpr int kHomeIndex = 1;
inline constexpr int kGameIndex = 2;

inline constexpr std::string_view kStartupName = "Startup";
inline constexpr std::string_view kHomeName = "Home";
inline constexpr std::string_view kGameName = "Game";

}  // namespace verbora::Scenes
