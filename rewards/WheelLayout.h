#pragma once
// The fortune wheel's layouts: one per reward kind, eight slices each with
// what it pays, how much, and its threshold for the controlled draw, plus
// the spins a layout allows per run of the game. Configuration as values,
// so a different table changes the wheel without touching its code.
//
// Values; any thread.

#include "core/GameEnums.h"
#include "engine/ui/Color.h"

#include <array>
#include <string>
#include <vector>

namespace verbora::rewards {

struct PieceFeatures {
  RewardEnum pieceCategory = RewardEnum::Coin;
  ui::Color backgroundColor = ui::Color::white();
  int rewardAmount = 0;  // 0: an empty slice
  // Cumulative threshold 0..100: slice i wins a draw r when r is at most
  // its threshold and above every earlier slice's.
  int rewardChance = 0;
};

struct RewardCategories {
  std::string name;
  int chancePerSession = 3;
  RewardEnum category = RewardEnum::Coin;
  std::array<PieceFeatures, 8> pieceFeatures;
};

// The game's four layouts, in the order coins, Lens, Bullseye, Compass.
std::vector<RewardCategories> defaultWheelCategories();

// The slice's prize as a popup and toast read it: " coins earned",
// " lens earned", " bulls eye earned", " compass earned".
std::string earnedSuffix(RewardEnum kind);

}  // namespace verbora::rewards
