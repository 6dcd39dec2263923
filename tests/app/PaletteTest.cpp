#include "app/theme/ColorVision.h"
#include "app/theme/Palette.h"

#include <gtest/gtest.h>

namespace verbora::theme {
namespace {

// Colours closer than this (CIE76) are hard to tell apart at a glance on
// small tiles; the palette must clear it for every simulated vision.
constexpr double kMinimumDeltaE = 15.0;

TEST(Palette, FoundWordColoursStayApartForColourBlindPlayers) {
  const auto& colors = foundWordColors();
  // A colour per word of the longest level: the palette index never wraps.
  ASSERT_GE(colors.size(), kLongestLevelWords);
  ASSERT_EQ(foundWordTextColors().size(), colors.size());
  for (ColorVision vision :
       {ColorVision::Normal, ColorVision::Deuteranopia, ColorVision::Protanopia}) {
    EXPECT_GT(minimumDistance(colors, vision), kMinimumDeltaE) << "vision " << int(vision);
  }
}

TEST(Palette, TheSimulationMergesWhatRedGreenBlindnessMerges) {
  // The check is only meaningful if the simulation does fold red onto green.
  std::vector<ui::Color> redGreen{ui::Color::fromHex(0xD62728), ui::Color::fromHex(0x2CA02C)};
  EXPECT_GT(minimumDistance(redGreen, ColorVision::Normal), 50.0);
  EXPECT_LT(minimumDistance(redGreen, ColorVision::Deuteranopia), 25.0);
}

TEST(Palette, LetterColoursReadOnTheirBackgrounds) {
  const auto& back = foundWordColors();
  const auto& text = foundWordTextColors();
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_GT(deltaE(back[i], text[i]), 40.0) << i;
}

}  // namespace
}  // namespace verbora::theme
