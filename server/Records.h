#pragma once
// The wire records of the game's backend API, exactly as the game reads and
// writes them: every field is text except where the game's record says
// otherwise, keys in the order the game writes them.

#include "engine/io/JsonRecord.h"

#include <string>
#include <vector>

namespace verbora::server {

// The account record: body of updatecoins.php and `data` of the account read.
struct User_detail {
  std::string id, date, game_id, device_id, cust_id, game_title, current_league;
  std::string league_1, league_2, league_3, league_4;
  std::string total_stars, league_level, sticker_ids, avatar_name, current_avatar, avatar_ids;
  std::string created_at, updated_at;
  std::string bombs, rockets, hints, diamonds, wins, losses;
};
VERBORA_RECORD(User_detail, id, date, game_id, device_id, cust_id, game_title, current_league, league_1,
               league_2, league_3, league_4, total_stars, league_level, sticker_ids, avatar_name,
               current_avatar, avatar_ids, created_at, updated_at, bombs, rockets, hints, diamonds, wins,
               losses)

// Body of buystickers.php: a coin spend of `total_stars` coins.
struct BuyDatas {
  std::string game_id, device_id, sticker_ids, avatar_ids, total_stars;
};
VERBORA_RECORD(BuyDatas, game_id, device_id, sticker_ids, avatar_ids, total_stars)

// Body of getpowers.php.
struct GetPowerUps {
  std::string device_id;
};
VERBORA_RECORD(GetPowerUps, device_id)

// Body of postpowers.php: absolute counts.
struct Set_User_PowerUps {
  std::string device_id, bombs, rockets, hints, diamonds, wins, losses;
};
VERBORA_RECORD(Set_User_PowerUps, device_id, bombs, rockets, hints, diamonds, wins, losses)

// `data` of the getpowers.php answer.
struct User_PowerUps {
  std::string bombs, rockets, hints, diamonds, wins, losses;
};
VERBORA_RECORD(User_PowerUps, bombs, rockets, hints, diamonds, wins, losses)

// One leaderboard row.
struct LeaderboardInfo {
  int rank = 0;
  std::string total_league_points, current_avatar, avatar_name, current_league, device_id, game_id;
};
VERBORA_RECORD(LeaderboardInfo, rank, total_league_points, current_avatar, avatar_name, current_league,
               device_id, game_id)

// The leaderboard answer. `current_leage_rank` is spelled as the game reads it.
struct Leaderboard {
  std::string status, msg;
  int current_leage_rank = 0;
  int all_league_rank = 0;
  std::vector<LeaderboardInfo> current_league_data;
  std::vector<LeaderboardInfo> all_league_data;
};
VERBORA_RECORD(Leaderboard, status, msg, current_leage_rank, all_league_rank, current_league_data,
               all_league_data)

}  // namespace verbora::server
