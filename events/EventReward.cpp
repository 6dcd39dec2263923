/*
 * Turns a reward key into the words shown beside its amount, with the banner line built on the
 * same suffix.
 */
#include "events/EventReward.h"

#include "core/RewardKeys.h"

namespace verbora::events {

std::string rewardSuffix(std::string_view type) {
  const auto kind = rewardFromKey(type);
  if (!kind) return {};
  switch (*kind) {
    case RewardEnum::Coin:
      return " coins";
    case RewardEnum::Bomb:
      return " lens";
    case RewardEnum::Rocket:
      return " bulls eye";
    case RewardEnum::Hints:
      return " compass";
  }
  return {};
}

std::string bannerRewardText(std::string_view type, int amount) {
  const std::string suffix = rewardSuffix(type);
  // Without this check an unknown key would read "Win 5." with no reward named.
  if (suffix.empty()) return {};
  return "Win " + std::to_string(amount) + suffix + ".";
}

}  // namespace verbora::events
