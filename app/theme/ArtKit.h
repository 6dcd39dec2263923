#pragma once
// Everything the game draws without art files, installed into a picture
// library in one call: the icons ("icon:NAME"), the avatars and flags
// ("avatar_N", "flag_N"), the pictures the screens name (GameArt.h), the
// board pieces the trail uses ("cell_plain", "trail_head", "trail_mid",
// "trail_tail": white rounded pieces the board tints), plus the folders
// searched for picture files.
// Main thread only.

#include "engine/gfx/PictureLibrary.h"

#include <filesystem>

namespace verbora::theme {

// The names of the board pieces, in the order the board's SetImg list uses.
inline constexpr const char* kBoardPieces[] = {"trail_head", "trail_mid", "trail_tail",
                                               "cell_plain"};

// Installs the art kit; `assetsFolder` (holding pictures/) is searched for files.
void installArtKit(gfx::PictureLibrary& pictures, const std::filesystem::path& assetsFolder);

// The assets folder: $VERBORA_ASSETS_DIR when set, else <executable dir>/../assets.
std::filesystem::path defaultAssetsFolder();

}  // namespace verbora::theme
