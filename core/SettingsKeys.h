#pragma once
// Stored-settings keys that more than one subsystem reads or writes. Keys
// used inside one subsystem live with it. All values are integers.

#include <string>
#include <string_view>

namespace verbora::SettingsKeys {

// Number of launches; +1 each time DataController is created.
inline constexpr std::string_view kGameOpenCounter = "GameOpenCounter";
// 1 once the rating prompt has been shown in this run; 0 at each launch.
inline constexpr std::string_view kShowRating = "ShowRating";
// The chosen 1-based avatar photo (default 1).
inline constexpr std::string_view kAvatarPhoto = "AvatarPhoto";
// 1 when every level of the map is complete (default 0).
inline constexpr std::string_view kIsGameFinish = "IsGameFinish";
// 1 while the map owes the player its level-finish animation.
inline constexpr std::string_view kLevelFinishAnimation = "LevelFinishAnimation";
// The piggy-bank balance.
inline constexpr std::string_view kPiggyCoin = "PiggyCoin";
// The sound setting: 0 = on (default), 1 = off.
inline constexpr std::string_view kIsSound = "isSound";

// The key holding the stars (0 to 3) earned on a level: the level number in
// decimal followed by "LevelStar", e.g. "12LevelStar".
inline std::string levelStarKey(int level) { return std::to_string(level) + "LevelStar"; }

}  // namespace verbora::SettingsKeys
