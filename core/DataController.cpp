/*
 * Holds the player's balances, league position and chosen mode, and leads a level selection to the
 * game scene. Received template data triggers OnInitialized, which copies the account from the
 * backend port, rebuilds the leagues and then announces that home may open. A selection shows the
 * loading box, checks the level and may wait for a leaderboard refresh, with timed retries, before
 * the scene loads. Balance changes are made locally first, then raised as events, then reported to
 * the backend if one is registered.
 */
#include "core/DataController.h"

#include "core/ActionsContainer.h"
#include "core/AudioManager.h"
#include "core/BackendPort.h"
#include "core/ErrorManager.h"
#include "core/LeagueRanges.h"
#include "core/Scenes.h"
#include "core/SettingsKeys.h"
#include "core/StaticData.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/NodeTweens.h"
#include "engine/io/Decimal.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <random>
#include <string_view>

namespace verbora {

namespace {
DataController* g_instance = nullptr;

constexpr const char* kLogComponent = "data";
constexpr const char* kHideToastStep = "hide_toast_obj";
constexpr const char* kHideBannerStep = "hide_not_enough_coin_obj";
constexpr const char* kRetrySelectionStep = "onLevelSelected";
constexpr int kPiggyCoinPerTemplate = 10;

// The text after the first underscore of an avatar name ("avatar_3" -> "3");
// empty when there is none, which parses as a logged 0.
std::string_view afterFirstUnderscore(std::string_view text) {
  const auto at = text.find('_');
  return at == std::string_view::npos ? std::string_view{} : text.substr(at + 1);
}

// ceil(level / 10) by integer division, as league numbers are derived.
int leagueOfLevel(int level) {
  // Level 20 divides evenly and gives 2; level 21 leaves a remainder and gives 3. Level 0 gives 0,
  // so rankedLeague raises lower levels to 1 before it calls this.
  const int league = level / DataController::kLevelsPerLeague;
  return level % DataController::kLevelsPerLeague != 0 ? league + 1 : league;
}
}  // namespace

DataController::DataController(io::Prefs& prefs) : m_prefs(prefs) {}
DataController::DataController() : DataController(io::Prefs::instance()) {}

DataController* DataController::Instance() { return g_instance; }

void DataController::awake() {
  if (g_instance == nullptr) g_instance = this;
  // The rating and finish-animation flags start each run at 0, while the avatar and game-finish
  // values keep what was stored and are written back so that a default exists. start reads those
  // two afterwards.
  m_prefs.setInt(SettingsKeys::kShowRating, 0);
  m_prefs.setInt(SettingsKeys::kGameOpenCounter,
                 m_prefs.getInt(SettingsKeys::kGameOpenCounter, 0) + 1);
  m_prefs.setInt(SettingsKeys::kAvatarPhoto, m_prefs.getInt(SettingsKeys::kAvatarPhoto, 1));
  m_prefs.setInt(SettingsKeys::kIsGameFinish, m_prefs.getInt(SettingsKeys::kIsGameFinish, 0));
  m_prefs.setInt(SettingsKeys::kLevelFinishAnimation, 0);
}

void DataController::onEnable() {
  // The handler captures this, so the subscription is kept as a member and dropped in onDisable;
  // data that arrives while the component is disabled is not handled here.
  m_templateData = ActionsContainer::OnTemplateDataReceived.subscribe([this] { OnInitialized(); });
}

void DataController::onDisable() { m_templateData.reset(); }

void DataController::start() {
  if (loadingObj) loadingObj->setActive(false);
  if (progressBar) progressBar->setFillAmount(0);
  isLoading = false;
  currentPhoto = m_prefs.getInt(SettingsKeys::kAvatarPhoto, 1);
  isAllLevelComplete = m_prefs.getInt(SettingsKeys::kIsGameFinish, 0) != 0;
}

void DataController::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

// The bar shows activity, not real progress: the fill grows with frame time alone, and a frame
// that finds it full starts it again from 0.
void DataController::update() {
  if (!isLoading || !progressBar) return;
  const double fill = progressBar->fillAmount();
  if (fill >= 1.0) {
    progressBar->setFillAmount(0);
  } else {
    progressBar->setFillAmount(fill + kLoadingSweepPerSecond * engine().clock().deltaTime());
  }
}

// ---- Coins and power-ups -------------------------------------------------

void DataController::UpdateCoin(int amount, bool isAdd, CoinReport report) {
  // Null both when the caller asked for no report and when no port is registered; the local
  // balance changes either way.
  BackendPort* backend = report == CoinReport::Send ? BackendPort::instance() : nullptr;
  if (isAdd) {
    totalCoin += amount;
    // Raised after the total has changed, because handlers run inside this call and read the new
    // balance.
    ActionsContainer::onUpdateCoin.raise();
    if (backend) backend->addCoin(amount);
    return;
  }
  // Callers check the balance first; an overdraft is refused without a word.
  if (totalCoin - amount < 0) return;
  // Reached only when the balance stays at 0 or above: from 50 coins a spend of 50 leaves 0, while
  // a spend of 60 has already returned with no event and no report.
  totalCoin -= amount;
  ActionsContainer::onUpdateCoin.raise();
  if (backend) {
    BuyDatas spend;
    spend.game_id = std::string(StaticData::Game_ID);
    spend.device_id = backend->deviceId();
    spend.total_stars = std::to_string(amount);
    backend->BuyDataItems(spend);
  }
}

// Sends absolute totals, not differences, so a caller changes the fields first and then calls
// this, as addReward does.
void DataController::UpdatePowerUps() {
  ActionsContainer::onUpdatePowers.raise();
  BackendPort* backend = BackendPort::instance();
  if (!backend) return;
  Set_User_PowerUps counts;
  counts.device_id = backend->deviceId();
  counts.bombs = std::to_string(PowerBomb);
  counts.rockets = std::to_string(PowerRocket);
  counts.hints = std::to_string(PowerHint);
  counts.diamonds = std::to_string(Diamond);
  counts.wins = std::to_string(totalOnlineWin);
  counts.losses = std::to_string(totalOnlineLoss);
  backend->SetPowerUpsData(counts);
}

int DataController::rewardCount(RewardEnum reward) const {
  switch (reward) {
    case RewardEnum::Coin:
      return totalCoin;
    case RewardEnum::Bomb:
      return PowerBomb;
    case RewardEnum::Rocket:
      return PowerRocket;
    case RewardEnum::Hints:
      return PowerHint;
  }
  return 0;
}

void DataController::addReward(RewardEnum reward, int amount) {
  switch (reward) {
    case RewardEnum::Coin:
      // Coins return here because UpdateCoin raises its own event and sends its own report; the
      // power-ups share the UpdatePowerUps call after the switch.
      UpdateCoin(amount, true);
      return;
    case RewardEnum::Bomb:
      PowerBomb += amount;
      break;
    case RewardEnum::Rocket:
      PowerRocket += amount;
      break;
    case RewardEnum::Hints:
      PowerHint += amount;
      break;
  }
  UpdatePowerUps();
}

// ---- Level selection -------------------------------------------------------

void DataController::onLevelSelected() {
  // Shown before any check, so the box covers the wait for the leaderboard; the failure paths
  // below take it down again.
  onShowLoading(true, "Loading..", "");
  switch (gamemode) {
    case GameMode::Tournament: {
      BackendPort* backend = BackendPort::instance();
      // Levels count from 1 and the list from 0: level 1 reads entry 0. Level 0 gives -1, and
      // level 51 of 50 gives 50; both are refused. The sign is tested before the cast, which would
      // turn -1 into a huge index.
      const int index = currentPlayLevel - 1;
      if (!backend || index < 0 ||
          static_cast<std::size_t>(index) >= backend->gameJson().levels_info.size()) {
        // Without the level there is nothing to play; leave the map usable
        // instead of opening a board with no puzzle.
        io::logError(kLogComponent, "selected level is not in the content",
                     {{"level", currentPlayLevel}});
        onShowLoading(false, "", "");
        return;
      }
      questionBank = backend->gameJson().levels_info[static_cast<std::size_t>(index)];
      checkLeaderboardThenPlay();
      return;
    }
    case GameMode::Event:
      // Unlike a tournament level, an event level leaves questionBank as it is here.
      checkLeaderboardThenPlay();
      return;
    case GameMode::Online:
    case GameMode::Bonus:
    case GameMode::DailyChallenge:
      loadGameScene();
      return;
    case GameMode::none:
    case GameMode::TimeChallenge:
      return;
  }
}

void DataController::checkLeaderboardThenPlay() {
  BackendPort* backend = BackendPort::instance();
  // With no backend there is nothing to refresh, so the level opens directly.
  if (!backend || !backend->isLeaderboardCallRequired()) {
    loadGameScene();
    return;
  }
  // The answer arrives in a later frame; this object may be gone by then.
  engine::ComponentHandle<DataController> self = handleAs<DataController>();
  backend->callLeaderboardData([self](bool connected) {
    DataController* controller = self.get();
    if (!controller) return;
    if (connected) {
      // Success clears the count and the wait, so a later selection starts again with the full
      // number of attempts and the shortest delay.
      controller->m_leaderboardFailures = 0;
      controller->m_leaderboardWait = kLeaderboardRetrySeconds;
      controller->loadGameScene();
    } else {
      controller->onLeaderboardRefreshFailed();
    }
  });
}

void DataController::onLeaderboardRefreshFailed() {
  BackendPort* backend = BackendPort::instance();
  if (!backend) return;
  engine::ComponentHandle<DataController> self = handleAs<DataController>();
  // The probe shows "Connection Lost" when the server cannot be reached; the
  // loading box then gives way to it and the panel's button tries again, so
  // the level never opens by surprise once the server is back.
  backend->checkConnection([self](bool connected) {
    DataController* controller = self.get();
    if (!controller) return;
    ErrorManager* errors = ErrorManager::Instance();
    // An unreachable server gives up at once without touching the count. A reachable one adds a
    // failure first, so the failure that brings the count to kLeaderboardAttempts is the one that
    // gives up.
    const bool giveUp = !connected || ++controller->m_leaderboardFailures >= kLeaderboardAttempts;
    if (giveUp) {
      // Reset here as well, so the panel's button starts a new series instead of giving up on its
      // first failure.
      controller->m_leaderboardFailures = 0;
      controller->m_leaderboardWait = kLeaderboardRetrySeconds;
      controller->onShowLoading(false, "", "");
      if (errors) {
        // Without a connection the probe has already shown its panel; only a reachable server that
        // kept failing needs the message from here.
        if (connected) {
          errors->onShowError(true, "Please check your internet connection & try again!",
                              "Connection Lost");
        }
        // Retrying runs the whole selection again, which brings the loading box back and checks
        // the level anew. The handle is needed because the button may be pressed after this object
        // is gone.
        errors->setRetry(kRetrySelectionStep, [self] {
          if (DataController* again = self.get()) again->onLevelSelected();
        });
      }
      return;
    }
    // A reachable server that failed: wait (doubling, with jitter) and ask again.
    std::uniform_real_distribution<double> share(0.5, 1.0);
    // Static, so the generator is seeded once and successive waits continue one random sequence.
    static std::minstd_rand jitter(std::random_device{}());
    // The share is at least a half: a wait of 8 seconds becomes something from 4 up to 8. The
    // stored wait is doubled without the share, so the randomness does not build up from one retry
    // to the next.
    const double wait = controller->m_leaderboardWait * share(jitter);
    controller->m_leaderboardWait =
        std::min(controller->m_leaderboardWait * 2, kLeaderboardRetryMaxSeconds);
    // Goes back to the leaderboard check, not to onLevelSelected: the loading box is still up and
    // the level has already been chosen.
    controller->invoke(kRetrySelectionStep, wait, &DataController::checkLeaderboardThenPlay);
  });
}

void DataController::loadGameScene() { engine().scenes().loadScene(Scenes::kGameIndex); }

// ---- Account ---------------------------------------------------------------

void DataController::OnInitialized() {
  // The account comes first, so OnReadyToJumpHome handlers run before the piggy coins are added.
  // The addition happens for each template event, even when onInitSetup returned early for lack of
  // a backend, and does not touch totalCoin.
  onInitSetup();
  m_prefs.setInt(SettingsKeys::kPiggyCoin,
                 m_prefs.getInt(SettingsKeys::kPiggyCoin, 0) + kPiggyCoinPerTemplate);
}

void DataController::onInitSetup() {
  BackendPort* backend = BackendPort::instance();
  if (!backend) {
    io::logWarning(kLogComponent, "no backend to read the account from");
    return;
  }
  const User_detail& account = backend->myUser().data;
  gamemode = GameMode::Tournament;
  // An empty name replaces the old one here, whereas applyAccountBalances keeps the current name
  // when the record has none.
  userName = account.avatar_name;
  currentFlag = io::parseDecimal(afterFirstUnderscore(account.current_avatar));
  // This stored value lasts only if the content has no levels and the leagues are not endless;
  // otherwise the league is derived from the level below.
  currentLeague = io::parseDecimal(account.current_league);
  currentLeagueLevel = io::parseDecimal(account.league_level);
  // Raises the coin and power events before the league is derived, so their handlers still see the
  // account's stored league.
  applyAccountBalances(account);

  // The leagues cover the content that was loaded, and the league follows
  // the level: an account's stored league may come from another league list
  // (an older build, another content size), while its level is what it played.
  const std::size_t levelCount = backend->gameJson().levels_info.size();
  if (isInfiteLeague) {
    LeagueList = endlessLeagues(levelCount, kLevelsPerLeague, LeagueList);
    currentLeague = leagueOfLevel(currentLeagueLevel);
  } else if (levelCount > 0) {
    // The list is rebuilt before the lookup, because the league number must refer to the new list
    // and not to the previous one.
    LeagueList = namedLeagues(levelCount, LeagueList);
    currentLeague = leagueHolding(LeagueList, currentLeagueLevel);
  }
  // Raised last, when the balances, the league list and the league are all in place for the
  // handlers.
  ActionsContainer::OnReadyToJumpHome.raise();
}

void DataController::applyAccountBalances(const User_detail& account) {
  totalCoin = io::parseDecimal(account.total_stars);
  PowerBomb = io::parseDecimal(account.bombs);
  PowerRocket = io::parseDecimal(account.rockets);
  PowerHint = io::parseDecimal(account.hints);
  Diamond = io::parseDecimal(account.diamonds);
  totalOnlineWin = io::parseDecimal(account.wins);
  totalOnlineLoss = io::parseDecimal(account.losses);
  if (!account.avatar_name.empty()) userName = account.avatar_name;
  // An empty avatar keeps the current flag; parsing it would set the flag to 0.
  if (!account.current_avatar.empty())
    currentFlag = io::parseDecimal(afterFirstUnderscore(account.current_avatar));
  ActionsContainer::onUpdateCoin.raise();
  ActionsContainer::onUpdatePowers.raise();
}

int DataController::rankedLeague(int level, std::size_t levelCount) const {
  if (level < 1) level = 1;
  if (isInfiteLeague) return leagueOfLevel(level);
  if (levelCount == 0) return currentLeague;
  // Works on a local list and leaves LeagueList unchanged, so a level can be ranked without moving
  // the player's own league.
  const std::vector<LeaderboardData> leagues = namedLeagues(levelCount, LeagueList);
  if (leagues.empty()) return currentLeague;
  // The result is capped at the number of leagues: with 5 leagues, a 6 would become 5.
  return std::min(leagueHolding(leagues, level), static_cast<int>(leagues.size()));
}

std::pair<std::string, std::string> DataController::positionAfterWin() const {
  std::string league;
  const int leagues = static_cast<int>(LeagueList.size());
  // The range test must come first, since currentLeague counts from 1 and may be 0 or lie beyond
  // the list. The league text stays empty unless the level just played is the last of the current
  // league.
  if (currentLeague >= 1 && currentLeague <= leagues &&
      currentPlayLevel == LeagueList[static_cast<std::size_t>(currentLeague - 1)].endLevel) {
    // If league 2 ends at level 20, winning level 20 gives "3". With endless leagues the text is
    // "1" whatever the current league is.
    league = isInfiteLeague ? "1" : std::to_string(currentLeague + 1);
  }
  // The level moves on from currentLeagueLevel, not from the level just played: 20 gives "21".
  // Nothing is stored here; the caller gets both values as text.
  return {std::to_string(currentLeagueLevel + 1), league};
}

// ---- Overlays --------------------------------------------------------------

void DataController::onShowLoading(bool value, const std::string& msg,
                                   const std::string& detilsMsg) {
  // Without a loading node the isLoading flag stands in for its visibility.
  const bool shown = loadingObj ? loadingObj->activeSelf() : isLoading;
  // Only a change from hidden to shown empties the bar; a call that just changes the message lets
  // the sweep run on.
  if (value && !shown && progressBar) progressBar->setFillAmount(0);
  if (loadingTxt) loadingTxt->setText(msg);
  if (loadingDetailMsgTxt) loadingDetailMsgTxt->setText(detilsMsg);
  if (loadingObj) loadingObj->setActive(value);
  isLoading = value;
}

void DataController::moveOverlay(const engine::NodeHandle& overlay, engine::Tween& move, double y) {
  // A hide that starts while the show is still moving must not fight it.
  move.kill();
  // Without an overlay node the old move has still been stopped, and no new one starts.
  if (overlay) move = engine::tween::moveLocalY(*overlay, y, kOverlayMoveSeconds);
}

void DataController::onShowToastMessage(const std::string& msg) {
  if (toastMsgTxt) toastMsgTxt->setText(msg);
  moveOverlay(toastMsgObj, m_toastMove, kToastShownY);
  invoke(kHideToastStep, kOverlayShowSeconds, &DataController::hide_toast_obj);
}

void DataController::hide_toast_obj() {
  // A hide called before its time also drops the pending one, which could otherwise close a later
  // toast early.
  cancelInvoke(kHideToastStep);
  moveOverlay(toastMsgObj, m_toastMove, kToastHiddenY);
}

void DataController::onShowNoCoins() {
  // The banner has its own tween and step name, so it and the toast can be shown and hidden
  // independently.
  moveOverlay(not_enough_coin_obj, m_bannerMove, kBannerShownY);
  invoke(kHideBannerStep, kOverlayShowSeconds, &DataController::hide_not_enough_coin_obj);
}

void DataController::hide_not_enough_coin_obj() {
  cancelInvoke(kHideBannerStep);
  moveOverlay(not_enough_coin_obj, m_bannerMove, kBannerHiddenY);
}

void DataController::onOpenWheelOfFortune(RewardEnum reward) {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
  // Only raises the request with the chosen reward; opening the wheel is left to the subscribers.
  m_wheelRequested.raise(reward);
}

}  // namespace verbora
