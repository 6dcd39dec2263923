#pragma once
// The templates of the board's three repeated pieces, built in a given look
// to the node structures that MouseDetect.h, HintScript.h and
// SetSelectSpelling.h document. Main thread only (they build nodes).

#include "engine/core/Geometry.h"
#include "engine/core/Template.h"
#include "wordsearch/BoardLook.h"

namespace verbora::BoardTemplates {

// A letter cell: MouseDetect on the root, pieces and letter transparent
// until the cell's start fades them in.
engine::Template cellTemplate(const CellLook& look = {});
// A hint row of `size` canvas units (the carousel's panel size).
engine::Template hintRowTemplate(engine::Vec2 size, const HintRowLook& look = {});
// A strip tile of `size`, with a 0.2 s "RemoveWordAni" that shrinks it away.
engine::Template tileTemplate(engine::Vec2 size, const TileLook& look = {});

}  // namespace verbora::BoardTemplates
