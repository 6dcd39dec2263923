/*
 * Applies each record sent to the server to the local account copy, whose numbers are held as
 * decimal text. Amounts are parsed, added or subtracted and written back as text; the other fields
 * are overwritten when the record carries them. No state is kept between calls, so a record must
 * be applied once per update: a second time would count its coins twice.
 */
#include "backend/AccountMirror.h"

#include "engine/io/Decimal.h"

#include <algorithm>
#include <string>

namespace verbora {
namespace {

// Text that is not a number counts as zero, so such a total restarts from the amount added.
long long decimalOrZero(const std::string& text) { return io::tryParseDecimal(text).value_or(0); }

// Adds a decimal amount to a decimal total; an amount that is not a number
// changes nothing (the server refuses such a record too).
void addTo(std::string& total, const std::string& amount) {
  if (amount.empty()) return;
  auto added = io::tryParseDecimal(amount);
  if (!added) return;
  total = std::to_string(decimalOrZero(total) + *added);
}

// Empty means "not sent", so a field cannot be cleared this way; "0" is not empty and does
// replace.
void setIfSent(std::string& field, const std::string& sent) {
  if (!sent.empty()) field = sent;
}

}  // namespace

void mirrorAccountUpdate(User_detail& account, const User_detail& sent) {
  addTo(account.total_stars, sent.total_stars);
  addTo(account.league_1, sent.league_1);
  addTo(account.league_2, sent.league_2);
  addTo(account.league_3, sent.league_3);
  addTo(account.league_4, sent.league_4);
  setIfSent(account.current_league, sent.current_league);
  setIfSent(account.league_level, sent.league_level);
  setIfSent(account.avatar_name, sent.avatar_name);
  setIfSent(account.current_avatar, sent.current_avatar);
  setIfSent(account.sticker_ids, sent.sticker_ids);
  setIfSent(account.avatar_ids, sent.avatar_ids);
  setIfSent(account.bombs, sent.bombs);
  setIfSent(account.rockets, sent.rockets);
  setIfSent(account.hints, sent.hints);
  setIfSent(account.diamonds, sent.diamonds);
  setIfSent(account.wins, sent.wins);
  setIfSent(account.losses, sent.losses);
}

void mirrorCoinSpend(User_detail& account, const BuyDatas& sent) {
  auto spent = io::tryParseDecimal(sent.total_stars);
  if (!spent) return;
  // With 50 held and 80 spent the result is "0", not "-30".
  account.total_stars = std::to_string(std::max(0LL, decimalOrZero(account.total_stars) - *spent));
}

void mirrorPowerUps(User_detail& account, const Set_User_PowerUps& sent) {
  setIfSent(account.bombs, sent.bombs);
  setIfSent(account.rockets, sent.rockets);
  setIfSent(account.hints, sent.hints);
  setIfSent(account.diamonds, sent.diamonds);
  setIfSent(account.wins, sent.wins);
  setIfSent(account.losses, sent.losses);
}

}  // namespace verbora
