#pragma once
// Builds the online match's parts of the game screen in an OnlineGameLook:
// the four player cards inside the screen's online progress panel, and the
// result panel over the whole screen. Main thread only.

#include "online/OnlineGameLook.h"

namespace verbora {

class OnlineGameProgress;
class OnlineLevelComplete;

OnlineGameProgress& buildOnlineProgress(engine::Node& panel, const OnlineGameLook& look);
OnlineLevelComplete& buildOnlineResultPanel(engine::Node& parent, const OnlineGameLook& look);

}  // namespace verbora
