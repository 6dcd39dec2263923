#pragma once
// LevelComplete: the result panel of a won tournament or bonus level (and,
// without league points, of a finished event). It pays the level's coins in
// two steps a second apart (the win, then the bonus), adds the league points
// and reports them to the backend, and shows the all-league ranking with the
// player's row climbing to its new place (LevelRankEffect), after which the
// next-level and double-coins buttons become usable. The double-coins button
// pays once more through a rewarded advertisement.
//
// The timed steps run as delayed calls, so they go on while the panel is
// hidden behind the advertisement. The ranking is APIManager's
// usersLeaderboardData.
//
// One per game scene, on a node that stays active; Instance() is the first
// one created until destroyed. Parts are scene-set (buildGameScene builds
// plain ones). Main thread only.

#include "core/GameEnums.h"
#include "core/records/AccountRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"

#include <array>
#include <string>
#include <vector>

namespace verbora::ui {
class Button;
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class LeaderboardPlayer;
class LevelRankEffect;

class LevelComplete : public engine::Component {
 public:
  static constexpr double kStepSeconds = 1.0;
  // Ranks 1 to 7 are not animated: fresh data is asked for instead.
  static constexpr int kRefreshRankLimit = 7;

  // The first LevelComplete created, or null.
  static LevelComplete* Instance();
  // Sets the league field of `record` for `league` (league_1 to league_4;
  // league_1 always with endless leagues; none above 4) to `points`.
  static void setLeaguePoints(User_detail& record, int league, bool endless, int points);
  // The caption of the bonus amount for a game of this kind.
  static const char* bonusCaption(GameType type, GameMode mode);

  // ---- Scene-set -------------------------------------------------------------
  engine::NodeHandle bg;
  engine::ComponentHandle<ui::Label> mainCoinTxt;
  engine::ComponentHandle<ui::Label> winCoinTxt;
  engine::ComponentHandle<ui::Label> bonusCoinTxt;
  // What the bonus is for, under its amount (set with the amounts).
  engine::ComponentHandle<ui::Label> bonusCaptionTxt;
  // The stars of the level (a tournament level only): the picture named
  // starsPicturePrefix + earnedStars.
  engine::ComponentHandle<ui::Image> starsImg;
  std::string starsPicturePrefix = "stars_";
  // Stars earned by the level being shown, -1 for a game that earns none;
  // the screen sets it before onSetupData.
  int earnedStars = -1;
  engine::ComponentHandle<ui::Button> nextButton;
  engine::ComponentHandle<ui::Button> x2Btn;
  std::array<engine::ComponentHandle<LeaderboardPlayer>, 3> rankingPlayers;
  engine::ComponentHandle<LevelRankEffect> scrollEffect;
  engine::NodeHandle scrollContentParent;
  engine::Template levelTemplates;
  engine::NodeHandle winCoinParticles;
  engine::NodeHandle bonusCoinParticles;
  int totalWinAmt = 0;

  // Shows the panel, adds and reports the league points, starts the payout.
  void onSetupData();
  // Rebuilds the ranking from the last received leaderboard.
  void onSetLevelsLeaderboard();
  // Doubles the win through a rewarded advertisement.
  void onX2Btn();
  void coinUpdate();

  // The timed steps of the payout and the ranking.
  void coinWinEffect();
  void callCoinEffects();
  void callBonus();
  void CompleteCoinEffect();
  void onSetNewIndex();
  void setFocus();

  // The ranking rows as last built; valid until the next build.
  const std::vector<LeaderboardInfo>& shownRows() const { return m_rows; }
  // The row showing rank `place`, or null.
  LeaderboardPlayer* rowForPlace(int place) const;

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  std::vector<LeaderboardInfo> m_rows;
  engine::Subscription m_coins;
  bool m_started = false;
};

}  // namespace verbora
