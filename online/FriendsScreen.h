#pragma once
// Builds the Vs Friend tab in a FriendsLook under `parent`: the header with
// the player's name and match counts, the Create/Join choice, the code entry,
// the waiting room (code plate with Copy and Share, waiting bar, the
// player's own card and three search cards, Play Now) and the leave
// confirmation, wired to the FriendsModeManager it returns. Main thread only.

#include "online/FriendsLook.h"

namespace verbora {

class FriendsModeManager;

FriendsModeManager& buildFriendsScreen(engine::Node& parent, const FriendsLook& look);

}  // namespace verbora
