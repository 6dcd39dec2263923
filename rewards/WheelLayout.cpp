#include "rewards/WheelLayout.h"

namespace verbora::rewards {

namespace {

// Slice colours round the wheel, alternating warm and cool so neighbours
// never look alike.
constexpr std::uint32_t kSliceColors[8] = {0xFF8A3D, 0x3DB2FF, 0xFFD23F, 0x6A5AE0,
                                           0x2BB673, 0xEF476F, 0x00B4D8, 0xB15CFF};

RewardCategories layout(std::string name, RewardEnum kind, const std::array<int, 8>& amounts,
                        const std::array<int, 8>& thresholds) {
  RewardCategories category;
  category.name = std::move(name);
  category.category = kind;
  category.chancePerSession = 3;
  for (int i = 0; i < 8; ++i) {
    PieceFeatures& piece = category.pieceFeatures[static_cast<std::size_t>(i)];
    piece.pieceCategory = kind;
    piece.backgroundColor = ui::Color::fromHex(kSliceColors[i]);
    piece.rewardAmount = amounts[static_cast<std::size_t>(i)];
    piece.rewardChance = thresholds[static_cast<std::size_t>(i)];
  }
  return category;
}

}  // namespace

std::vector<RewardCategories> defaultWheelCategories() {
  // Small prizes often, the big one rarely, one empty slice; the thresholds
  // are cumulative and end at 100 so every draw lands on a slice.
  return {
      layout("Coins", RewardEnum::Coin, {10, 50, 20, 100, 0, 30, 250, 40},
             {20, 35, 55, 62, 72, 87, 90, 100}),
      layout("Lens", RewardEnum::Bomb, {1, 2, 1, 3, 0, 1, 5, 2}, {20, 35, 55, 62, 72, 87, 90, 100}),
      layout("Bullseye", RewardEnum::Rocket, {1, 2, 1, 3, 0, 1, 5, 2},
             {20, 35, 55, 62, 72, 87, 90, 100}),
      layout("Compass", RewardEnum::Hints, {1, 2, 1, 3, 0, 1, 5, 2},
             {20, 35, 55, 62, 72, 87, 90, 100}),
  };
}

std::string earnedSuffix(RewardEnum kind) {
  switch (kind) {
    case RewardEnum::Coin:
      return " coins earned";
    case RewardEnum::Bomb:
      return " lens earned";
    case RewardEnum::Rocket:
      return " bulls eye earned";
    case RewardEnum::Hints:
      return " compass earned";
  }
  return " earned";
}

}  // namespace verbora::rewards
