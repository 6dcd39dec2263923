#pragma once
// Keeps the client's copy of the account in step with the updates it sends.
//
// The account is read once at start-up, but the game state is copied from
// that copy again on every OnTemplateDataReceived (for example after a
// ranking refresh on the home screen). Without this mirror such a refresh
// would put the coins, the level and the counts back to their start-up
// values. Each update applies to the copy the same rule the server applies
// to the stored account: coins and league points are added or spent, other
// fields sent non-empty replace the stored ones, fields sent empty keep them.
//
// Pure functions on records, any thread.

#include "core/records/AccountRecords.h"

namespace verbora {

// An updatecoins.php record: registration, coins and league points added,
// profile fields set.
void mirrorAccountUpdate(User_detail& account, const User_detail& sent);

// A buystickers.php record: `total_stars` coins spent (never below zero).
void mirrorCoinSpend(User_detail& account, const BuyDatas& sent);

// A postpowers.php record: absolute counts.
void mirrorPowerUps(User_detail& account, const Set_User_PowerUps& sent);

}  // namespace verbora
