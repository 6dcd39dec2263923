#pragma once
// The board's repeated pieces in the game's look, built to the node
// structures the word-search components document (MouseDetect.h,
// HintScript.h, SetSelectSpelling.h): rounded white tiles with soft shadows
// and a bold rounded letter, a hint row card with a clue and a round "?"
// switch, and strip tiles. Main thread only (they build nodes).

#include "engine/core/Geometry.h"
#include "engine/core/Template.h"

namespace verbora::scenes {

engine::Template themedCellTemplate();
engine::Template themedHintRowTemplate(engine::Vec2 size);
engine::Template themedTileTemplate(engine::Vec2 size);

}  // namespace verbora::scenes
