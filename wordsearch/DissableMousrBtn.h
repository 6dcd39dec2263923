#pragma once
// DissableMousrBtn: the stop area, an invisible element placed around the
// board. When the pointer enters it, the board refuses further moves of the
// trail (PointerOut) until the finger comes back onto the trail's newest
// cell. Place it outside the grid, never under it: the gaps between cells
// must not count as leaving the board. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/PointerEvents.h"

namespace verbora {

class GameManager;

class DissableMousrBtn : public engine::Component, public engine::PointerEnterHandler {
 public:
  // The board it guards; GameManager::Instance() when empty.
  engine::ComponentHandle<GameManager> board;

  void onPointerEnter(const engine::PointerEventData& event) override;
};

}  // namespace verbora
