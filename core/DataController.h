#pragma once
// DataController: the one game-state object. It mirrors the player's account
// (coins, power-up counts, league, profile) as the backend last sent it,
// holds what is being played, and owns the three overlays any screen may
// raise: the loading overlay, the toast and the coins-short banner.
//
// Created in the start-up scene and kept across scenes for the whole run; the
// first one created is Instance() until it is destroyed. Coins change only
// through UpdateCoin and power-up counts are reported through UpdatePowerUps,
// so every label hears of the change (onUpdateCoin / onUpdatePowers) and the
// backend receives it. The overlay nodes are built by the scene and handed in
// as weak handles; an overlay whose node is missing is simply not shown.
//
// Main thread only. The backend is reached through BackendPort::instance();
// with none registered, changes stay local and level selection does not wait
// for a leaderboard.

#include "core/GameEnums.h"
#include "core/LeaderboardData.h"
#include "core/records/AccountRecords.h"
#include "core/records/ContentRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"

#include <string>
#include <utility>
#include <vector>

namespace verbora::io {
class Prefs;
}
namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class DataController : public engine::Component {
 public:
  // Overlay motion: local heights and timings of the toast and the banner.
  static constexpr double kToastShownY = 900;
  static constexpr double kToastHiddenY = 1200;
  static constexpr double kBannerShownY = 150;
  static constexpr double kBannerHiddenY = -250;
  static constexpr double kOverlayMoveSeconds = 0.3;
  static constexpr double kOverlayShowSeconds = 2.0;
  // Fill per second of the loading overlay's bar: one sweep takes 4 s.
  static constexpr double kLoadingSweepPerSecond = 0.25;
  // First wait before a level selection tries the leaderboard refresh again
  // (doubling, with jitter, up to kLeaderboardRetryMaxSeconds), and how many
  // tries a reachable but failing server gets before the player is told.
  static constexpr double kLeaderboardRetrySeconds = 2.0;
  static constexpr double kLeaderboardRetryMaxSeconds = 30.0;
  static constexpr int kLeaderboardAttempts = 4;
  // Levels per league when leagues are generated.
  static constexpr int kLevelsPerLeague = 10;

  // Keeps the launch counters in `prefs`, which must outlive this.
  explicit DataController(io::Prefs& prefs);
  DataController();  // the process-wide settings

  // The first DataController created, or null; cleared when it is destroyed.
  static DataController* Instance();

  // Whether a coin change still has to be reported to the backend, or was
  // already part of an update sent for it (a won level's one result).
  enum class CoinReport { Send, AlreadySent };

  // Adds `amount` coins (isAdd) or spends them. A spend larger than the
  // balance does nothing at all. Raises onUpdateCoin and reports the change
  // unless `report` says it was sent already.
  void UpdateCoin(int amount, bool isAdd, CoinReport report = CoinReport::Send);
  // Puts the server's balances (coins, power-up and match counts, name and
  // flag) into the state after the server refused a change the state had
  // already shown, and raises onUpdateCoin and onUpdatePowers.
  void applyAccountBalances(const User_detail& account);
  // The map position after the level being played is won, as the return
  // animation on the map will set it: the next league level, and the next
  // league (or "1" in endless leagues) when the level ends a league, else "".
  std::pair<std::string, std::string> positionAfterWin() const;
  // The league whose ranking a player at map level `level` belongs to, over
  // content of `levelCount` levels by the league list the game plays by
  // (endless blocks or the named leagues): the league holding the level, the
  // last named league for a player past the last level. Reads LeagueList
  // without changing it, so it serves before onInitSetup has run.
  int rankedLeague(int level, std::size_t levelCount) const;
  // Raises onUpdatePowers, then sends every count to the backend. Callers
  // change the counts first.
  void UpdatePowerUps();
  // Opens the game scene for the current gamemode, refreshing the
  // leaderboard first when the backend asks for it; retried every 2 s while
  // the refresh cannot connect. Callers set gamemode, gametype and (outside
  // tournament mode) questionBank first.
  void onLevelSelected();
  // Copies the backend's account into the state and raises OnReadyToJumpHome.
  void onInitSetup();
  // Handler of OnTemplateDataReceived: onInitSetup, then 10 coins to the
  // stored piggy bank.
  void OnInitialized();

  // Shows or hides the loading overlay with its two text lines.
  void onShowLoading(bool value, const std::string& msg, const std::string& detilsMsg);
  // Shows `msg` in the toast for 2 s; a second toast within those 2 s only
  // changes the text and is hidden by the first one's timer.
  void onShowToastMessage(const std::string& msg);
  // Shows the coins-short banner for 2 s.
  void onShowNoCoins();
  // The timed hide steps; also callable directly.
  void hide_toast_obj();
  void hide_not_enough_coin_obj();
  // Plays the click and asks the fortune wheel to open with this reward kind
  // (raises onWheelOfFortuneRequested).
  void onOpenWheelOfFortune(RewardEnum reward);

  // The count field a reward kind maps to (totalCoin for Coin, PowerBomb for
  // Bomb, PowerRocket for Rocket, PowerHint for Hints).
  int rewardCount(RewardEnum reward) const;
  // Grants `amount` of a reward kind: coins through UpdateCoin, power-ups by
  // raising the count and calling UpdatePowerUps.
  void addReward(RewardEnum reward, int amount);

  // The fortune wheel subscribes here; raised by onOpenWheelOfFortune.
  engine::Event<RewardEnum>& onWheelOfFortuneRequested() { return m_wheelRequested; }

  // ---- State, in the game's declaration order --------------------------
  GameMode gamemode = GameMode::none;
  GameType gametype = GameType::None;
  std::vector<std::string> flagList;    // flag pictures, index = flag number - 1
  std::vector<std::string> avatarList;  // avatar pictures, index = photo number - 1
  std::vector<LeaderboardData> LeagueList;
  bool isGameStart = false;
  bool isInfiteLeague = false;
  bool isAllLevelComplete = false;
  std::string userName;
  int WrongWord = 0;
  int totalCoin = 0;
  int totalBonus = 0;
  int allLeagueCoin = -1;
  int currentLeagueCoin = -1;
  int levelWinCoin = 0;
  int currentFlag = 1;
  int currentPhoto = 1;
  int currentLeague = 1;
  int currentLeagueLevel = 1;
  int currentPlayLevel = 1;
  int PowerBomb = 0;    // Lens
  int PowerRocket = 0;  // Bullseye
  int PowerHint = 0;    // Compass
  int Diamond = 0;
  int totalOnlineWin = 0;
  int totalOnlineLoss = 0;
  GameDailyChallenge challenge;
  LevelData questionBank;
  bool isLoading = false;

  // ---- Overlays, built by the scene --------------------------------------
  engine::NodeHandle loadingObj;
  engine::ComponentHandle<ui::Label> loadingTxt;
  engine::ComponentHandle<ui::Label> loadingDetailMsgTxt;
  engine::ComponentHandle<ui::Image> progressBar;
  engine::NodeHandle not_enough_coin_obj;
  engine::NodeHandle toastMsgObj;
  engine::ComponentHandle<ui::Label> toastMsgTxt;

 protected:
  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void checkLeaderboardThenPlay();
  void loadGameScene();
  void moveOverlay(const engine::NodeHandle& overlay, engine::Tween& move, double y);

  void onLeaderboardRefreshFailed();

  io::Prefs& m_prefs;
  int m_leaderboardFailures = 0;
  double m_leaderboardWait = kLeaderboardRetrySeconds;
  engine::Subscription m_templateData;
  engine::Event<RewardEnum> m_wheelRequested;
  engine::Tween m_toastMove;
  engine::Tween m_bannerMove;
};

}  // namespace verbora
