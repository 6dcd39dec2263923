// Pictures the game's logic names by default resolve in the art kit, so no
// red-cross placeholder is drawn for them.

#include "app/theme/ArtKit.h"
#include "engine/gfx/PictureLibrary.h"
#include "wordsearch/HintScript.h"

#include <gtest/gtest.h>

namespace verbora::testing {
namespace {

TEST(ArtNames, TheHiddenRewardIconsAreInTheArtKit) {
  gfx::PictureLibrary pictures;
  theme::installArtKit(pictures, theme::defaultAssetsFolder());
  EXPECT_FALSE(pictures.has("reward_lens")) << "the check can tell a missing picture";
  const HintScript row;
  ASSERT_EQ(row.rewardSprites.size(), 3u);
  for (const std::string& name : row.rewardSprites) EXPECT_TRUE(pictures.has(name)) << name;
}

}  // namespace
}  // namespace verbora::testing
