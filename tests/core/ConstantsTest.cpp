/*
 * Fixes the texts that rewards, level stars and the dictionary address are looked up by: reward
 * keys in both directions, the star key built from a level number, and the environment variable
 * with its default.
 */
#include "core/RewardKeys.h"
#include "core/SettingsKeys.h"
#include "core/StaticData.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace verbora {
namespace {

TEST(RewardKeys, KeysMapBothWaysAndUnknownKeysMapToNothing) {
  struct Case {
    std::string_view key;
    RewardEnum reward;
  };
  const Case cases[] = {{"coins", RewardEnum::Coin},
                        {"lens", RewardEnum::Bomb},
                        {"bullseye", RewardEnum::Rocket},
                        {"compass", RewardEnum::Hints}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_EQ(rewardFromKey(c.key), c.reward);
    EXPECT_EQ(rewardKey(c.reward), c.key);
  }
  // Lookup is case-sensitive, and an enumerator's name is no key: Bomb is reached by "lens", not
  // "bomb".
  EXPECT_FALSE(rewardFromKey("Coins").has_value());
  EXPECT_FALSE(rewardFromKey("").has_value());
  EXPECT_FALSE(rewardFromKey("bomb").has_value());
}

TEST(SettingsKeys, LevelStarKeyIsTheDecimalLevelFollowedByLevelStar) {
  EXPECT_EQ(SettingsKeys::levelStarKey(1), "1LevelStar");
  EXPECT_EQ(SettingsKeys::levelStarKey(120), "120LevelStar");
}

TEST(StaticData, DictionaryUrlComesFromTheEnvironmentWithADefault) {
  const char* saved = std::getenv(StaticData::kDictionaryUrlVariable);
  // The text is copied now because later setenv and unsetenv calls may invalidate the pointer from
  // getenv. After this, saved is tested for null and not read.
  std::string restore = saved ? saved : "";

  ::unsetenv(StaticData::kDictionaryUrlVariable);
  EXPECT_EQ(StaticData::Dictionary_URL(), StaticData::kDefaultDictionaryUrl);
  ::setenv(StaticData::kDictionaryUrlVariable, "", 1);
  // A variable that is set but empty counts as unset.
  EXPECT_EQ(StaticData::Dictionary_URL(), StaticData::kDefaultDictionaryUrl);
  ::setenv(StaticData::kDictionaryUrlVariable, "http://dict.example/entries/", 1);
  EXPECT_EQ(StaticData::Dictionary_URL(), "http://dict.example/entries/");

  // The environment belongs to the whole process, so it is put back for later tests, keeping unset
  // apart from empty.
  if (saved) {
    ::setenv(StaticData::kDictionaryUrlVariable, restore.c_str(), 1);
  } else {
    ::unsetenv(StaticData::kDictionaryUrlVariable);
  }
}

}  // namespace
}  // namespace verbora
