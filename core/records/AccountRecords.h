#pragma once
// The wire records the game and its backend exchange: the account, the
// leaderboard and the power-up and spend updates. Keys are the field names,
// written in declaration order; every text field is a JSON string, and
// numbers that travel as text are decimal integers.
//
// Presence matters in one place: an account read whose `data` carries no
// `device_id` key (absent or null) means the server does not know the device,
// while an empty string means a known one. A plain string field cannot tell
// the two apart, so the reader checks the raw tree (see hasDeviceId()).

#include "engine/io/JsonRecord.h"

#include <string>
#include <vector>

namespace verbora {

// The account record: request body of registration, coin awards and profile
// updates, and the `data` of an account read.
struct User_detail {
  std::string id;
  std::string date;
  std::string game_id;
  std::string device_id;
  std::string cust_id;
  std::string game_title;
  std::string current_league;
  std::string league_1;
  std::string league_2;
  std::string league_3;
  std::string league_4;
  std::string total_stars;
  std::string league_level;
  std::string sticker_ids;
  std::string avatar_name;
  std::string current_avatar;
  std::string avatar_ids;
  std::string created_at;
  std::string updated_at;
  std::string bombs;
  std::string rockets;
  std::string hints;
  std::string diamonds;
  std::string wins;
  std::string losses;
};
VERBORA_RECORD(User_detail, id, date, game_id, device_id, cust_id, game_title, current_league,
               league_1, league_2, league_3, league_4, total_stars, league_level, sticker_ids,
               avatar_name, current_avatar, avatar_ids, created_at, updated_at, bombs, rockets,
               hints, diamonds, wins, losses)

// Response of the account read.
struct User_data {
  User_detail data;
};
VERBORA_RECORD(User_data, data)

// True when an account-read response tree names a device: `data.device_id`
// is present and not null (an empty string counts as present).
inline bool hasDeviceId(const io::Json& userDataTree) {
  if (!userDataTree.is_object()) return false;
  auto data = userDataTree.find("data");
  if (data == userDataTree.end() || !data->is_object()) return false;
  auto id = data->find("device_id");
  return id != data->end() && !id->is_null();
}

// One leaderboard row.
struct LeaderboardInfo {
  int rank = 0;
  std::string total_league_points;
  std::string current_avatar;
  std::string avatar_name;
  std::string current_league;
  std::string device_id;
  std::string game_id;
};
VERBORA_RECORD(LeaderboardInfo, rank, total_league_points, current_avatar, avatar_name,
               current_league, device_id, game_id)

// Response of the leaderboard read. The key `current_leage_rank` is spelled
// as the wire has it.
struct Leaderboard {
  std::string status;
  std::string msg;
  int current_leage_rank = 0;
  int all_league_rank = 0;
  std::vector<LeaderboardInfo> current_league_data;
  std::vector<LeaderboardInfo> all_league_data;
};
VERBORA_RECORD(Leaderboard, status, msg, current_leage_rank, all_league_rank, current_league_data,
               all_league_data)

// Body of the power-ups read.
struct GetPowerUps {
  std::string device_id;
};
VERBORA_RECORD(GetPowerUps, device_id)

struct User_PowerUps {
  std::string bombs;
  std::string rockets;
  std::string hints;
  std::string diamonds;
  std::string wins;
  std::string losses;
};
VERBORA_RECORD(User_PowerUps, bombs, rockets, hints, diamonds, wins, losses)

// Response of the power-ups read (logged by the client, not applied).
struct User_PowerUpsData {
  User_PowerUps data;
};
VERBORA_RECORD(User_PowerUpsData, data)

// Body of the power-ups write: absolute counts as decimal text.
struct Set_User_PowerUps {
  std::string device_id;
  std::string bombs;
  std::string rockets;
  std::string hints;
  std::string diamonds;
  std::string wins;
  std::string losses;
};
VERBORA_RECORD(Set_User_PowerUps, device_id, bombs, rockets, hints, diamonds, wins, losses)

// Body of a coin spend; `total_stars` is the number of coins spent.
struct BuyDatas {
  std::string game_id;
  std::string device_id;
  std::string sticker_ids;
  std::string avatar_ids;
  std::string total_stars;
};
VERBORA_RECORD(BuyDatas, game_id, device_id, sticker_ids, avatar_ids, total_stars)

}  // namespace verbora
