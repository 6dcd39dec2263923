#pragma once
// The reward an event or a daily challenge pays, read from the content's
// `event_reward_type` text, and the texts and pictures that show it.
//
// Plain functions; any thread.

#include "core/GameEnums.h"

#include <optional>
#include <string>
#include <string_view>

namespace verbora::events {

// "coins" -> Coin, "lens" -> Bomb, "bullseye" -> Rocket, "compass" -> Hints;
// any other kind pays and shows nothing.
std::optional<RewardEnum> rewardKind(std::string_view type);

// The text after the amount on a card and the result's reward line:
// " coins", " lens", " bulls eye", " compass"; empty for an unknown kind.
std::string rewardSuffix(std::string_view type);

// The banner's reward line, e.g. "Win 300 coins." or "Win 5 bulls eye.";
// empty for an unknown kind.
std::string bannerRewardText(std::string_view type, int amount);

// The picture of a reward kind (the art kit's coin and power-up icons).
std::string rewardPicture(RewardEnum kind);

}  // namespace verbora::events
