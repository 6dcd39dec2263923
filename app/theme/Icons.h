#pragma once
// The game's icons, drawn in code with cairo so they are sharp at any size
// and need no art files. Each is a picture named "icon:NAME" (e.g.
// "icon:coin") that the renderer resolves through the PictureLibrary.
// Main thread only (they draw into the caller's cairo context).

#include "engine/gfx/PictureLibrary.h"

#include <string_view>
#include <vector>

namespace verbora::theme {

// The icon names, without the "icon:" prefix, in sheet order.
const std::vector<std::string_view>& iconNames();

// Adds every icon to `pictures` under "icon:NAME".
void registerIcons(gfx::PictureLibrary& pictures);

}  // namespace verbora::theme
