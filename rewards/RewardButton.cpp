/*
 * Sets a button's pressable state, label and opacity together, so callers need no checks: a dead
 * handle does nothing, and a missing child or image is skipped.
 */
#include "rewards/RewardButton.h"

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace verbora::rewards {

void setClaimable(const engine::ComponentHandle<ui::Button>& handle, bool pressable) {
  ui::Button* button = handle.get();
  if (!button) return;
  button->setInteractable(pressable);
  if (button->node().childCount() > 0) button->node().child(0).setActive(pressable);
  if (auto* face = button->node().getComponent<ui::Image>())
    face->setColor(face->color().withAlpha(pressable ? 1.0f : 0.35f));
}

}  // namespace verbora::rewards
