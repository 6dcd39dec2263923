#pragma once
// RewardPanel: the home scene's reward gallery (the Rewards tab), two pages.
// Levels: one collapsible section per league (RewardLevelGrid) whose
// pictures unlock as levels are finished. Leagues: one card per league
// (RewardLeagueGrid) with its prize; the local store gets one entry per
// league, unlocked once the league lies behind the player. The content's
// league_rewards are used in turn (league i takes entry i modulo their
// number).
//
// Listens to onLeagueComplete while enabled and hands it to every card.
// One per home scene; the first one created is Instance() until it is
// destroyed. Built by buildRewardPanel (RewardPanelScreen.h); main thread only.

#include "core/records/ContentRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "engine/ui/Color.h"
#include "home/RewardImageDownload.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class RewardPanel : public engine::Component {
 public:
  static RewardPanel* Instance();

  engine::NodeHandle LevelObj, LeagueObj;
  engine::NodeHandle LevelBtn, UnselectLevel, LeaugeBtn, UnselectLeauge;
  engine::ComponentHandle<ui::Label> LevelBtnTxt, LeaugeBtnTxt;
  engine::NodeHandle levelContent, leagueContent;
  engine::Template levelGridTemplates;   // a node with a RewardLevelGrid
  engine::Template leagueGridTemplates;  // a node with a RewardLeagueGrid
  ui::Color selectedText = ui::Color::black();
  ui::Color unselectedText = ui::Color::white();
  // Handed to every picture cell.
  GalleryPictures pictures;

  void selectLevelBtn();
  void selectLeaugeBtn();

  // The prize of league index `i` (0-based): the entries used in turn;
  // nothing when the content has none.
  static std::optional<GameRewards> rewardsForLeague(std::size_t i,
                                                     const std::vector<GameRewards>& rewards);

 protected:
  void awake() override;
  void onDestroy() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void buildLevels();
  void buildLeagues();
  void showPage(bool levels);

  engine::SubscriptionSet m_events;
};

}  // namespace verbora
