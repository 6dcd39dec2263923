#pragma once
// PieceObject: one slice of the fortune wheel as the player sees it: its
// coloured wedge, the prize's icon and the amount ("Try again" on an empty
// slice). The wheel fills it when it opens for a layout.
//
// Built by the wheel's slice template (RewardScreens.h); main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Color.h"

#include <string>

namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class PieceObject : public engine::Component {
 public:
  PieceObject() { setFrameCalls(FrameCalls::None); }

  int index = 0;
  engine::ComponentHandle<ui::Image> backgroundImage;
  engine::ComponentHandle<ui::Image> rewardIcon;
  engine::ComponentHandle<ui::Label> rewardAmount;

  // Shows slice `slice` in `color` with `icon` and `amount` (0: empty slice).
  void show(int slice, const ui::Color& color, const std::string& icon, int amount);
};

}  // namespace verbora
