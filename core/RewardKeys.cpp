/*
 * Translates between reward keys, RewardEnum and picture names by fixed comparisons and switches.
 * rewardFromKey and rewardKey are inverses over the four kinds, so a pairing changed in one must
 * change in the other.
 */
#include "core/RewardKeys.h"

#include "core/StaticData.h"

namespace verbora {

std::optional<RewardEnum> rewardFromKey(std::string_view key) {
  if (key == StaticData::coinsPower) return RewardEnum::Coin;
  if (key == StaticData::lensPower) return RewardEnum::Bomb;
  if (key == StaticData::bulleyePower) return RewardEnum::Rocket;
  if (key == StaticData::compassPower) return RewardEnum::Hints;
  return std::nullopt;
}

std::string_view rewardKey(RewardEnum reward) {
  switch (reward) {
    case RewardEnum::Coin:
      return StaticData::coinsPower;
    case RewardEnum::Bomb:
      return StaticData::lensPower;
    case RewardEnum::Rocket:
      return StaticData::bulleyePower;
    case RewardEnum::Hints:
      return StaticData::compassPower;
  }
  // A value outside the four cases gets an empty view.
  return {};
}

std::string_view rewardPicture(RewardEnum reward) {
  switch (reward) {
    case RewardEnum::Coin:
      return "icon:coin";
    case RewardEnum::Bomb:
      return "icon:lens";
    case RewardEnum::Rocket:
      return "icon:bullseye";
    case RewardEnum::Hints:
      return "icon:compass";
  }
  // Unlike rewardKey, an unmatched value still gets a picture.
  return "icon:coin";
}

}  // namespace verbora
