#pragma once
// Builds the daily bonus calendar in its look (DailyRewardsBonusLook.h): a
// hidden overlay over `parent` with six tiles in two rows and a close
// button, and its DailyRewardsBonusManager on `parent` itself (so it starts
// and can open the panel while the panel is hidden). `prefs` must outlive
// the scene. Main thread only; the nodes belong to the scene they are built
// into.

#include "rewards/DailyRewardsBonusLook.h"

namespace verbora::engine {
class Node;
}
namespace verbora::io {
class Prefs;
}

namespace verbora {

class DailyRewardsBonusManager;

DailyRewardsBonusManager& buildDailyBonusPanel(engine::Node& parent, io::Prefs& prefs,
                                               const DailyBonusLook& look = {});

}  // namespace verbora
