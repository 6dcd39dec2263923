#pragma once
// LeagueFinish: the panel that opens over the level-complete screen when the
// level just won ended a league: it names the league reached, shows the
// player's avatar and rank and pays a fixed prize, doubled by a rewarded
// advertisement.
//
// The level-complete screen tells it the rank the player is moving to
// (onSetRank) and LevelRankEffect's league-finish check fills and opens it
// (onLeagueFinishSetupData, then the game screen shows `container`). The
// prize's effects and badges are scene-set and skipped when missing.
//
// `coin` shows the prize ("+25"), and once it is taken the amount added
// ("+50 coins added" after the advertisement): a balance there read as the
// prize, and the player could not tell what Claim had paid.
//
// One per game scene; Instance() is the first one created until destroyed.
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <string>
#include <vector>

namespace verbora::ui {
class Button;
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class LeagueFinish : public engine::Component {
 public:
  static constexpr double kCloseDelay = 2.0;

  // The first LeagueFinish created, or null.
  static LeagueFinish* Instance();

  int winAmount = 25;
  engine::ComponentHandle<ui::Label> leagueTxt;
  engine::ComponentHandle<ui::Label> rank;
  engine::ComponentHandle<ui::Label> coin;  // the prize, then the amount added
  engine::ComponentHandle<ui::Image> profileIcon;
  engine::ComponentHandle<ui::Image> leagueIcon;
  std::vector<std::string> leagueSprites;
  engine::ComponentHandle<ui::Button> claimBtn;
  engine::ComponentHandle<ui::Button> x2Btn;
  engine::NodeHandle winStarParticle;
  engine::NodeHandle CoinParticles;
  // The panel's container, hidden when the panel closes (the game screen's
  // leagueComplete).
  engine::NodeHandle container;

  // Fills the panel for the league just finished, with the player's rank.
  void onLeagueFinishSetupData(int newRank);
  // Shows `value` as the player's rank.
  void onSetRank(int value);
  // Pays the prize and closes.
  void onClaimBtn();
  // Doubles the prize through a rewarded advertisement, then closes.
  void onX2Btn();
  // The name of the league reached after finishing league `finished`.
  static std::string reachedLeagueName(int finished, bool endless);
  // The coin text before and after the prize is taken.
  static std::string prizeText(int amount);
  static std::string addedText(int amount);

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void setButtonsInteractable(bool interactable);
  void commonEnding();
};

}  // namespace verbora
