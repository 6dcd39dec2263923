/*
 * Runs the result panel after a finished game: it shows the amounts, sends one level result and
 * pays the coins through a chain of delayed calls. onSetupData starts the chain, and each step
 * schedules the next until CompleteCoinEffect works out the player's new rank. The ranking is
 * filled separately by onSetLevelsLeaderboard, and the rank step places the player among the rows
 * that it kept in m_rows. The amounts are read from DataController again at each payment, so they
 * must stay unchanged until the chain ends.
 */
#include "wordsearch/LevelComplete.h"

#include "backend/APIManager.h"
#include "core/ActionsContainer.h"
#include "core/AdsPort.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "core/StaticData.h"
#include "engine/core/Node.h"
#include "engine/io/Decimal.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SceneKit.h"
#include "leagues/LeaderboardManager.h"
#include "leagues/LeaderboardPlayer.h"
#include "leagues/LeagueFinish.h"
#include "leagues/RankEffect.h"
#include "leagues/RankingRefresh.h"

#include <algorithm>
#include <tuple>

namespace verbora {

namespace {

LevelComplete* g_instance = nullptr;
constexpr int kPodiumRows = 3;
constexpr int kBonusX2Coins = 50;
constexpr int kLevelX2Coins = 10;

// Points arrive as text; text that is not a number counts as 0.
int points(const LeaderboardInfo& row) {
  return io::tryParseDecimal(row.total_league_points).value_or(0);
}

void playSound(const char* name) {
  if (AudioManager* audio = AudioManager::Instance()) audio->onPlaySound(name);
}

// Decides both whether onSetupData sends a level result and whether the coin steps mark their
// coins as already sent. The two must agree, or coins would be reported twice or not at all.
bool earnsLeaguePoints(GameMode mode) {
  return mode == GameMode::Tournament || mode == GameMode::Bonus;
}

// The level's coins went to the server with its one result (onSetupData).
DataController::CoinReport levelCoinReport(const DataController& data) {
  return earnsLeaguePoints(data.gamemode) && APIManager::Instance()
             ? DataController::CoinReport::AlreadySent
             : DataController::CoinReport::Send;
}

}  // namespace

LevelComplete* LevelComplete::Instance() { return g_instance; }

// Writes one league field and leaves the others as they were. Endless leagues use league_1
// whatever the league number is, and a number outside 1 to 4 writes nothing.
void LevelComplete::setLeaguePoints(User_detail& record, int league, bool endless, int value) {
  const std::string text = std::to_string(value);
  switch (endless ? 1 : league) {
    case 1:
      record.league_1 = text;
      break;
    case 2:
      record.league_2 = text;
      break;
    case 3:
      record.league_3 = text;
      break;
    case 4:
      record.league_4 = text;
      break;
    default:
      break;
  }
}

// A second panel does not replace the first, and onDestroy clears the pointer only for the panel
// that owns it.
void LevelComplete::awake() {
  if (!g_instance) g_instance = this;
}

void LevelComplete::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

// onEnable does nothing until m_started is set, so it is called by hand here to make the first
// subscription. Its isActive check keeps a repeated call from subscribing twice.
void LevelComplete::start() {
  m_started = true;
  onEnable();
  coinUpdate();
  if (x2Btn && !AdsPort::isOn()) {
    x2Btn->node().setActive(false);
    // Alone on its row, the remaining button moves to the middle.
    if (nextButton) {
      engine::Node& alone = nextButton->node();
      alone.setAnchoredPosition({0, alone.anchoredPosition().y});
    }
  }
}

void LevelComplete::onEnable() {
  if (m_started && !m_coins.isActive()) {
    m_coins = ActionsContainer::onUpdateCoin.subscribe([this] { coinUpdate(); });
  }
}

void LevelComplete::onDisable() { m_coins.reset(); }

void LevelComplete::coinUpdate() {
  DataController* data = DataController::Instance();
  if (data && mainCoinTxt) mainCoinTxt->setText(std::to_string(data->totalCoin));
}

// The game type is tested first, so a Crossword in Tournament mode still reads "Extra words".
const char* LevelComplete::bonusCaption(GameType type, GameMode mode) {
  if (type == GameType::Crossword) return "Extra words";
  if (mode == GameMode::Tournament) return "No wrong words";
  return "Bonus";
}

void LevelComplete::onSetupData() {
  DataController* data = DataController::Instance();
  if (!data) return;
  ui::setShown(bg, true);
  if (nextButton) nextButton->setInteractable(false);
  if (x2Btn) x2Btn->setInteractable(false);
  // With a win of 20 and a bonus of 5 this is 25. The same sum is added to the league points and
  // sent in the result, while the coins are paid later as 20 and then 5.
  totalWinAmt = data->levelWinCoin + data->totalBonus;
  if (winCoinTxt) winCoinTxt->setText("+" + std::to_string(data->levelWinCoin));
  if (bonusCoinTxt) bonusCoinTxt->setText("+" + std::to_string(data->totalBonus));
  if (bonusCaptionTxt) bonusCaptionTxt->setText(bonusCaption(data->gametype, data->gamemode));
  if (ui::Image* stars = starsImg.get()) {
    const bool earned = earnedStars >= 0 && !starsPicturePrefix.empty();
    // The picture number is capped at 3, and a negative star count hides the image instead.
    if (earned) stars->setPicture(starsPicturePrefix + std::to_string(std::min(earnedStars, 3)));
    stars->node().setActive(earned);
  }
  if (earnsLeaguePoints(data->gamemode)) {
    // Points that were never loaded (-1) stay unknown rather than becoming a
    // wrong total; the next ranking read brings the real value.
    if (data->allLeagueCoin >= 0) data->allLeagueCoin += totalWinAmt;
    if (data->currentLeagueCoin >= 0) data->currentLeagueCoin += totalWinAmt;
    // One result for the whole level: coins, league points and the next map
    // position under one key, so a crash between the coin animation and the
    // map's return can neither lose the level nor pay it twice.
    User_detail record;
    record.game_id = std::string(StaticData::Game_ID);
    record.cust_id = std::string(StaticData::cust_id);
    record.game_title = std::string(StaticData::Game_title);
    APIManager* api = APIManager::Instance();
    if (api) record.device_id = api->uuid;
    // The level's own points go to the league it was played in, not a running total. The position
    // fields below hold the place after the win.
    setLeaguePoints(record, data->currentLeague, data->isInfiteLeague, totalWinAmt);
    record.total_stars = std::to_string(totalWinAmt);
    std::tie(record.league_level, record.current_league) = data->positionAfterWin();
    if (api) api->SendLevelResult(record);
  }
  invoke("coinWinEffect", kStepSeconds, &LevelComplete::coinWinEffect);
}

void LevelComplete::coinWinEffect() {
  ui::setShown(winCoinParticles, true);
  playSound("Coin");
  invoke("callCoinEffects", kStepSeconds, &LevelComplete::callCoinEffects);
}

// Pays the win two seconds after onSetupData. With a bonus, callBonus pays it at three seconds and
// the chain ends at four; without one, the bonus step is skipped and the chain ends at three.
void LevelComplete::callCoinEffects() {
  DataController* data = DataController::Instance();
  if (!data) return;
  data->UpdateCoin(data->levelWinCoin, true, levelCoinReport(*data));
  if (data->totalBonus <= 0) {
    invoke("CompleteCoinEffect", kStepSeconds, &LevelComplete::CompleteCoinEffect);
    return;
  }
  ui::setShown(bonusCoinParticles, true);
  playSound("Coin");
  invoke("callBonus", kStepSeconds, &LevelComplete::callBonus);
}

void LevelComplete::callBonus() {
  if (DataController* data = DataController::Instance())
    data->UpdateCoin(data->totalBonus, true, levelCoinReport(*data));
  invoke("CompleteCoinEffect", kStepSeconds, &LevelComplete::CompleteCoinEffect);
}

void LevelComplete::CompleteCoinEffect() {
  DataController* data = DataController::Instance();
  LevelRankEffect* effect = scrollEffect.get();
  if (data && effect && data->gamemode == GameMode::Tournament && effect->currentIndex > 0 &&
      effect->currentIndex <= kRefreshRankLimit) {
    refreshRanking(*this);
  }
  onSetNewIndex();
  ui::setShown(winCoinParticles, false);
  ui::setShown(bonusCoinParticles, false);
}

// Stops a running climb before its rows are hidden and discarded, then rebuilds the list from a
// copy of the leaderboard. Without APIManager the copy is empty.
void LevelComplete::onSetLevelsLeaderboard() {
  LevelRankEffect* effect = scrollEffect.get();
  if (effect) effect->stopEffect();
  for (auto& row : rankingPlayers) {
    if (row) row->node().setActive(false);
  }
  engine::Node* list = scrollContentParent.get();
  if (list) discardRankRows(*list);
  APIManager* api = APIManager::Instance();
  m_rows = api ? api->usersLeaderboardData.all_league_data : std::vector<LeaderboardInfo>{};
  fillRankRows(m_rows, rankingPlayers, list, levelTemplates);
  if (list && effect) layOutRankList(*list, effect->rowPitch());
  const int place = LeaderboardManager::rankIn(m_rows, api ? api->uuid : std::string());
  if (effect) effect->currentIndex = effect->newIndex = place;
  DataController* data = DataController::Instance();
  // place counts from 1, so rank 1 is m_rows[0]. When the player is not in the rows, the points
  // held so far are kept.
  if (data && place > 0) data->allLeagueCoin = points(m_rows[static_cast<std::size_t>(place - 1)]);
  invoke("setFocus", kStepSeconds, &LevelComplete::setFocus);
}

void LevelComplete::setFocus() {
  if (LevelRankEffect* effect = scrollEffect.get()) effect->setFocus();
}

// Ranks 1 to 3 are the fixed podium rows, and the list starts at rank 4: rank 5 gives child 5 - 4
// = 1, its second row. The list's children must therefore stay in rank order.
LeaderboardPlayer* LevelComplete::rowForPlace(int place) const {
  if (place >= 1 && place <= kPodiumRows)
    return rankingPlayers[static_cast<std::size_t>(place - 1)].get();
  engine::Node* list = scrollContentParent.get();
  const int child = place - (kPodiumRows + 1);
  if (!list || place <= kPodiumRows || child >= static_cast<int>(list->childCount()))
    return nullptr;
  return list->child(static_cast<std::size_t>(child)).getComponent<LeaderboardPlayer>();
}

void LevelComplete::onSetNewIndex() {
  DataController* data = DataController::Instance();
  LevelRankEffect* effect = scrollEffect.get();
  if (!data || !effect) return;
  if (data->allLeagueCoin >= 0) {
    // Unknown points (-1) skip this, so the rank found by the last rebuild stays.
    effect->newIndex = LeaderboardManager::placeForPoints(m_rows, data->allLeagueCoin,
                                                          effect->newIndex, effect->newIndex);
  }
  if (LeaderboardPlayer* row = rowForPlace(effect->currentIndex)) {
    row->onUpdateCoin(std::to_string(data->allLeagueCoin));
  }
  if (LeagueFinish* finish = LeagueFinish::Instance()) finish->onSetRank(effect->newIndex);
  effect->checkIsEffectPossible();
}

// The button is disabled before the advertisement is asked for and enabled again only when no
// reward was earned, so one panel pays this once.
void LevelComplete::onX2Btn() {
  if (x2Btn) x2Btn->setInteractable(false);
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
  // The answer can come after the panel is gone, so the callback holds a handle and checks it
  // rather than keeping this.
  auto self = handleAs<LevelComplete>();
  AdsPort::showRewarded([self](bool rewarded) {
    LevelComplete* panel = self.get();
    DataController* data = DataController::Instance();
    if (!panel || !data) return;
    if (!rewarded) {
      if (panel->x2Btn) panel->x2Btn->setInteractable(true);
      return;
    }
    ui::setShown(panel->winCoinParticles, true);
    playSound("Coin");
    const int extra = data->gamemode == GameMode::Bonus ? kBonusX2Coins : kLevelX2Coins;
    // These coins are not in totalWinAmt and so not in the level's result; levelCoinReport must
    // not be used for them.
    data->UpdateCoin(extra, true);
    data->onShowToastMessage(std::to_string(extra) + " more coins earned");
  });
}

}  // namespace verbora
