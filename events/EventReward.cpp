#include "events/EventReward.h"

namespace verbora::events {

std::optional<RewardEnum> rewardKind(std::string_view type) {
  if (type == "coins") return RewardEnum::Coin;
  if (type == "lens") return RewardEnum::Bomb;
  if (type == "bullseye") return RewardEnum::Rocket;
  if (type == "compass") return RewardEnum::Hints;
  return std::nullopt;
}

std::string rewardSuffix(std::string_view type) {
  const auto kind = rewardKind(type);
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
  if (suffix.empty()) return {};
  return "Win " + std::to_string(amount) + suffix + ".";
}

std::string rewardPicture(RewardEnum kind) {
  switch (kind) {
    case RewardEnum::Coin:
      return "icon:coin";
    case RewardEnum::Bomb:
      return "icon:lens";
    case RewardEnum::Rocket:
      return "icon:bullseye";
    case RewardEnum::Hints:
      return "icon:compass";
  }
  return "icon:coin";
}

}  // namespace verbora::events
