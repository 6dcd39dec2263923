#pragma once
// The pictures the game's screens name (the level map's node faces and star
// strips, the current-level arrow, the tab bar's icons, the ranking's medals
// and switch, the wheel buttons, the tutorial hand), drawn in code in the
// art kit's style, so the plain scene builders show the game's look without
// any art files (registered by installArtKit). Main thread only.

#include "engine/gfx/PictureLibrary.h"

namespace verbora::theme {

// Adds every picture above to `pictures`. Pictures that repeat an icon draw
// it through `pictures`, which must therefore hold the icons as well.
void registerGameArt(gfx::PictureLibrary& pictures);

}  // namespace verbora::theme
