#pragma once
// The texts that show the reward an event or a daily challenge pays, read
// from the content's `event_reward_type` key (core/RewardKeys.h maps the key
// to its kind and picture; any other key pays and shows nothing).
//
// Plain functions; any thread.

#include "core/GameEnums.h"

#include <optional>
#include <string>
#include <string_view>

namespace verbora::events {

// The text after the amount on a card and the result's reward line:
// " coins", " lens", " bulls eye", " compass"; empty for an unknown kind.
std::string rewardSuffix(std::string_view type);

// The banner's reward line, e.g. "Win 300 coins." or "Win 5 bulls eye.";
// empty for an unknown kind.
std::string bannerRewardText(std::string_view type, int amount);

}  // namespace verbora::events
