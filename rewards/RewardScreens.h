#pragma once
// Builders of the reward panels, each in its look (RewardLook.h): the daily
// reward and the piggy bank (panels the home screen opens), and the fortune
// wheel overlay (any scene that can open the wheel builds one; it opens
// itself on DataController::onWheelOfFortuneRequested).
//
// Each panel is built hidden over `parent` and closes with its own button.
// Main thread only; the nodes belong to the scene they are built into.

#include "rewards/RewardLook.h"

namespace verbora::engine {
class Node;
}
namespace verbora::io {
class Prefs;
}

namespace verbora {

class DailyRewards;
class PiggyBankManager;
class WheelController;

DailyRewards& buildDailyRewardPanel(engine::Node& parent, io::Prefs& prefs,
                                    const RewardLook& look = {});
PiggyBankManager& buildPiggyBankPanel(engine::Node& parent, io::Prefs& prefs,
                                      const RewardLook& look = {});
WheelController& buildWheelOverlay(engine::Node& parent, const RewardLook& look = {});

}  // namespace verbora
