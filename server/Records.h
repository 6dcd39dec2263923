#pragma once
// The wire records of the game's backend API. They are the game's own
// records (core/records/AccountRecords.h), so client and server can never
// disagree on a key; this header only brings them into the server's
// namespace.

#include "core/records/AccountRecords.h"

namespace verbora::server {

using verbora::BuyDatas;
using verbora::GetPowerUps;
using verbora::Leaderboard;
using verbora::LeaderboardInfo;
using verbora::Set_User_PowerUps;
using verbora::User_detail;
using verbora::User_PowerUps;

}  // namespace verbora::server
