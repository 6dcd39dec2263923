#pragma once
// Plain templates for the board's three repeated pieces, built to the node
// structures that MouseDetect.h, HintScript.h and SetSelectSpelling.h
// document: code-drawn rounded tiles in neutral colours, no pictures beyond
// the names the board assigns. The app layer replaces them with themed
// templates of the same structure. Main thread only (they build nodes).

#include "engine/core/Geometry.h"
#include "engine/core/Template.h"

namespace verbora::BoardTemplates {

// A letter cell: MouseDetect on the root, pieces and letter transparent
// until the cell's start fades them in.
engine::Template cellTemplate();
// A hint row of `size` canvas units (the carousel's panel size).
engine::Template hintRowTemplate(engine::Vec2 size);
// A strip tile of `size`, with a 0.2 s "RemoveWordAni" that shrinks it away.
engine::Template tileTemplate(engine::Vec2 size);

}  // namespace verbora::BoardTemplates
