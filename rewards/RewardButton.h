#pragma once
// The claim buttons of the reward panels: a button's first child is its
// label, shown only while the button can be pressed, and its face is faded
// while it waits, so an empty face never reads as a usable button.
// Main thread only.

#include "engine/core/Handle.h"

namespace verbora::ui {
class Button;
}

namespace verbora::rewards {

// Makes the button behind `button` (if it lives) pressable or not, with its
// label and face to match.
void setClaimable(const engine::ComponentHandle<ui::Button>& button, bool pressable);

}  // namespace verbora::rewards
