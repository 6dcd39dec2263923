#pragma once
// LeaderboardManager: the home screen's ranking tab. It shows the backend's
// ranking in one of two views, overall (the default) or the player's current
// league, with ranks 1 to 3 on a podium and the rest in a scrolling list,
// focuses the player's row and, when the ranking tab is opened after the
// player earned points, works out the new rank and starts the row's climb
// (LeaderboardEffect). It also shows the league progress header that the
// level map hands it.
//
// The ranking is APIManager::Instance()->usersLeaderboardData. A view switch
// asks the backend for fresh data; the view is rebuilt whenever a refreshed
// ranking arrives (OnLeaderboardInitialized) while the tab is enabled, which
// is also what makes the switch usable again.
//
// One per home scene; Instance() is the first one created until it is
// destroyed. Podium rows, list, row template and switch are scene-set
// (buildRankingPanel in LeaderboardSceneParts.h builds plain ones). Main
// thread only.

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

class LeaderboardEffect;
class LeaderboardPlayer;

class LeaderboardManager : public engine::Component {
 public:
  // Seconds after a build at which the player's row is focused.
  static constexpr double kFocusDelay = 1.0;

  // The first LeaderboardManager created, or null.
  static LeaderboardManager* Instance();

  bool isOverAll = true;
  int currentLeague = 1;

  // ---- Scene-set -------------------------------------------------------------
  engine::ComponentHandle<LeaderboardEffect> scrollEffect;
  std::array<engine::ComponentHandle<LeaderboardPlayer>, 3> rankingPlayers;
  engine::NodeHandle leaderboardScrollParent;
  engine::Template rowTemplate;
  engine::ComponentHandle<ui::Label> leagueTitle;
  engine::ComponentHandle<ui::Button> toggleBtn;
  // The switch's picture: `overAll` while the current-league view can be
  // chosen, `current` while the overall one can.
  engine::ComponentHandle<ui::Image> toggleImage;
  std::string overAll = "toggle_overall";
  std::string current = "toggle_current";
  engine::NodeHandle toggleButton;
  engine::NodeHandle leagueTxtObj;
  engine::ComponentHandle<ui::Image> levelFillBar;
  engine::ComponentHandle<ui::Label> league_text;
  engine::ComponentHandle<ui::Label> leagueDuration_text;

  // Rebuilds the shown view from the last received ranking.
  void onSetLeaderBoard();
  // Switches the view and asks for fresh data; the view is rebuilt when it comes.
  void onToggleButton();
  // Makes the view switch usable again.
  void activateToggle();
  // Called each time the ranking tab is opened: the new rank and the climb.
  void checkEffectPossible();
  // The league header's bar fill and two captions (from the level map).
  void updateProgress(float fill, const std::string& league, const std::string& duration);

  // The player's 1-based place in the overall / current-league ranking that
  // APIManager holds, 0 when not listed (or no APIManager).
  static int getMyRankFromAllLeague();
  static int getMyRankFromCurrentLeague();
  // The 1-based place of `deviceId` in `rows`, 0 when absent.
  static int rankIn(const std::vector<LeaderboardInfo>& rows, const std::string& deviceId);
  // The first place whose points are below `points` and that is not
  // `excludedPlace`, or `fallback` when there is none (or points < 0).
  static int placeForPoints(const std::vector<LeaderboardInfo>& rows, int points, int excludedPlace,
                            int fallback);
  // The title of a view: "(Overall)", or the league's name for leagues 1-4
  // ("(Bronze League)" ...); empty for other leagues (the title is kept).
  static std::string viewTitle(bool overall, int league);

  // The rows of the view as last built; valid until the next build.
  const std::vector<LeaderboardInfo>& shownRows() const { return m_rows; }
  // The row showing rank `place` (podium or list), or null.
  LeaderboardPlayer* rowForPlace(int place) const;
  bool isToggleUsable() const;

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void buildView();

  std::vector<LeaderboardInfo> m_rows;
  engine::Subscription m_refreshed;
  bool m_started = false;
};

}  // namespace verbora
