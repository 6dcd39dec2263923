#pragma once
// HomePanel: the home screen's main panel. It shows the player's name,
// avatar, coins, diamonds and power-up counts and the current league's
// progress header, and builds the level map: one Level node per level of the
// current league's window, scrolled so that the level to play next is in
// view. Coming back from a won level it plays the return animation (the
// connector fills, the stars show, the next node unlocks), advances the
// league position, reports it to the backend and writes the local store.
// It also triggers the once-per-run rating prompt, opens the fortune wheel
// for a reward kind and opens the privacy-policy page.
//
// One per home scene; Instance() is the first one created until destroyed.
// Every part is scene-set (buildHomePanel in HomeSceneParts.h builds plain
// ones); empty handles are skipped. The content is BackendPort's gameJson,
// the state DataController's. Implementation: HomePanel.cpp (header, map,
// prompts) and HomePanelReturn.cpp (the return animation and its scroll).
//
// Main thread only.

#include "core/records/ContentRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "engine/sched/Task.h"

#include <string>
#include <vector>

namespace verbora::io {
class Prefs;
}
namespace verbora::ui {
class Image;
class Label;
class ScrollView;
}  // namespace verbora::ui

namespace verbora {

class Level;

class HomePanel : public engine::Component {
 public:
  // Map layout: nodes 300 units apart, and the offset that puts the current
  // node in view (measured from the container's start position).
  static constexpr double kNodeSpacing = 300;
  static constexpr double kCurrentNodeOffset = 1170;
  static constexpr double kRatingDelay = 1.0;
  static constexpr float kHomeMusicVolume = 0.9f;
  // The return animation's pauses and its smooth scroll.
  static constexpr double kUnlockDelay = 1.0;
  static constexpr double kScrollSeconds = 3.0;
  static constexpr double kScrollExtra = 0.002;
  // The environment variable that sets policyURL, and its default route on
  // the game's server.
  static constexpr const char* kPolicyUrlVariable = "VERBORA_POLICY_URL";
  static constexpr std::string_view kPolicyRoute = "privacy";

  // Keeps the stored flags in `prefs`, which must outlive this.
  explicit HomePanel(io::Prefs& prefs);
  HomePanel();  // the process-wide settings

  // The first HomePanel created, or null.
  static HomePanel* Instance();

  // ---- Scene-set -----------------------------------------------------------
  std::string policyURL;  // from kPolicyUrlVariable, else the server's privacy page
  engine::NodeHandle profilePanel;
  engine::NodeHandle rate_usPanel;
  // The daily-reward and piggy-bank panels (built over the home scene).
  engine::NodeHandle dailyRewardsPanel;
  engine::NodeHandle piggyBankPanel;
  // The marker on the daily-bonus opener, shown while a gift waits.
  engine::NodeHandle dailyBonusRightSign;
  engine::NodeHandle touchBlocker;
  engine::ComponentHandle<ui::Image> HomeAvatarImg;
  engine::ComponentHandle<ui::Label> userName;
  engine::ComponentHandle<ui::Label> coinTxt;
  engine::ComponentHandle<ui::Label> diamondTxt;
  engine::ComponentHandle<ui::Label> bombTxt;
  engine::ComponentHandle<ui::Label> rocketTxt;
  engine::ComponentHandle<ui::Label> hintTxt;
  engine::ComponentHandle<ui::Image> levelFillBar;
  engine::ComponentHandle<ui::Label> league_text;
  engine::ComponentHandle<ui::Label> leagueDuration_text;
  std::vector<std::string> medalImgs{"medal_bronze", "medal_silver", "medal_gold", "medal_diamond"};
  engine::NodeHandle tournamentCompleteObj;
  engine::ComponentHandle<ui::ScrollView> levelScroll;
  engine::Template levelTemplates;
  engine::NodeHandle levelParent;

  // ---- State -----------------------------------------------------------------
  double LevelScrollStartPos = 0;
  int startLvl = 0;
  int endLvl = 0;
  int LvlStartIndex = 1;
  bool isScrolling = false;
  double scrollStopValue = 0;

  // (Re)fills the header and builds the map.
  void setHomePanel();
  // Creates the nodes of the current league's window, jumps, and starts the
  // return animation when one is owed.
  void createLevelMap();
  // Positions the map on the current level (also when the Home tab opens).
  void scrollJump();
  // Fills the league header and hands it to the ranking tab.
  void LeaderboardProgress();
  // The medal of the current league (the last league's beyond the list).
  std::string getCurrentLeagueIcon() const;
  void profileUpdate();
  void updateCoins();
  void updatePowerUps();
  // 0..3 open the fortune wheel for coins, Lens, Bullseye, Compass.
  void onOpenWheel(int index);
  // Opens policyURL in the system browser.
  void policyBtn();
  void openRatingPanel();
  void openDailyRewards();
  void openPiggyBank();
  // Opens the daily bonus calendar, only while its gift waits (the marker shows).
  void openDailyBonus();
  void onOpenProfile();
  void onNavigationBtnSelected();
  // Extends the local store's level entries to the current league, then setHomePanel.
  void calCulateLeagueLevels();

  // ---- Return animation (HomePanelReturn.cpp) ----------------------------------
  void onOpenFromLevelComplete();
  // Child index of the first node not finished, 0 if all are.
  int getCurrentLevelIndex() const;
  void stopScrolling();
  // True while the return animation runs.
  bool isReturnAnimating() const { return m_returning; }

  // The map's window [first, last] of level numbers for the current state.
  struct Window {
    int first = 1;
    int last = 0;
  };
  Window mapWindow() const;
  // The node of level number `level`, or null; valid this frame.
  Level* levelNode(int level) const;

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;

 private:
  void subscribeHeader();
  void showRatingBox();
  void showTournamentComplete();
  engine::Task setLevelComplete(int index);

  io::Prefs& m_prefs;
  engine::SubscriptionSet m_header;
  bool m_started = false;
  bool m_returning = false;
};

}  // namespace verbora
