#pragma once
// The backend's paths, appended to the base address as they stand; `{n}`
// are placeholders filled in order by formatPath().

#include <initializer_list>
#include <string>
#include <string_view>

namespace verbora {

struct APISEndPoint {
  static constexpr std::string_view GetUserData =
      "getmultiplayerrecord.php?game_id={0}&device_id={1}";
  static constexpr std::string_view UpdateCoins = "updatecoins.php";
  static constexpr std::string_view BuySticker = "buystickers.php";
  static constexpr std::string_view LeaderBoard =
      "getleaderboarddata.php?game_id={0}&device_id={1}&current_league={2}";
  static constexpr std::string_view GetPowerUps = "getpowers.php";
  static constexpr std::string_view SetPowerUps = "postpowers.php";
  static constexpr std::string_view GameData = "verbora_json2";
};

// `pattern` with each "{n}" replaced by the percent-encoded n-th value, so a
// value holding '&', '#' or a space cannot change what the query means. A
// placeholder without a value is left as it is.
std::string formatPath(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace verbora
