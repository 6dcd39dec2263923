#pragma once
// The mapping between the reward keys that content and rewards carry
// ("coins", "lens", "bullseye", "compass") and RewardEnum. The mapping to the
// count fields of the game state is DataController::rewardCount/addReward.

#include "core/GameEnums.h"

#include <optional>
#include <string_view>

namespace verbora {

// The reward kind a key names, or nothing for a key that names none. Keys are
// matched exactly (content writes them in lower case).
std::optional<RewardEnum> rewardFromKey(std::string_view key);

// The key of a reward kind; the view points at a constant of StaticData.
std::string_view rewardKey(RewardEnum reward);

// The art kit's picture of a reward kind ("icon:coin", "icon:lens",
// "icon:bullseye", "icon:compass"); the view points at a constant.
std::string_view rewardPicture(RewardEnum reward);

}  // namespace verbora
