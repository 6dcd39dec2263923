/*
 * Fills one wheel slice from plain values, skipping whichever widget handles no longer resolve; an
 * amount of 0 hides the icon and shows words instead of a number.
 */
#include "rewards/PieceObject.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace verbora {

void PieceObject::show(int slice, const ui::Color& color, const std::string& icon, int amount) {
  index = slice;
  if (ui::Image* wedge = backgroundImage.get()) wedge->setColor(color);
  if (ui::Image* picture = rewardIcon.get()) {
    picture->node().setActive(amount != 0);
    picture->setPicture(icon);
  }
  if (ui::Label* text = rewardAmount.get())
    text->setText(amount != 0 ? std::to_string(amount) : "Try again");
}

}  // namespace verbora
