#pragma once
// How the home scene looks (buildHomeScene): the panels' background, the
// level map's header with its optional pictures beside the counters, the
// tab bar, the rate-us and profile popups, and the ranking tab. The defaults
// are the plain look; the app passes its themed one. Values only.

#include "engine/ui/SceneKit.h"
#include "events/EventLook.h"
#include "home/ProfilePanelScreen.h"
#include "home/RatingPanelScreen.h"
#include "home/RewardPanelScreen.h"
#include "leagues/RankingLook.h"
#include "online/FriendsLook.h"
#include "rewards/DailyRewardsBonusLook.h"
#include "rewards/RewardLook.h"

#include <optional>
#include <string>

namespace verbora {

struct HomeLook {
  RankingLook ranking;
  EventLook events;
  RewardLook rewards;
  DailyBonusLook dailyBonus;
  ProfileLook profile;
  RatingLook rating;
  RewardGalleryLook gallery;
  FriendsLook friends;
  // The pill behind the daily-reward and piggy-bank buttons of the header.
  std::optional<ui::PanelLook> openerPanel = ui::PanelLook{
      .color = ui::Color::fromHex(0x3f51b5), .shape = {.cornerRadius = 35}, .raycastTarget = true};
  ui::PanelLook panels{.color = ui::Color::fromHex(0xfafafa), .raycastTarget = true};
  ui::Color map = ui::Color::fromHex(0xe3f2fd);

  // The level map's header: an optional panel behind it, its labels, the
  // pictures beside coins, diamonds and the three power-up counts (none
  // when empty), and the league bar on an optional track.
  std::optional<ui::PanelLook> headerPanel;
  ui::TextLook headerText{.color = ui::Color::white(), .bold = false};
  std::string coinPicture;
  std::string diamondPicture;
  std::string lensPicture;
  std::string bullseyePicture;
  std::string compassPicture;
  ui::PanelLook levelBar{.color = ui::Color::fromHex(0x4caf50)};
  std::optional<ui::PanelLook> levelBarTrack;
  ui::TextLook completeText{.color = ui::Color::white(), .bold = false};

  // The tab bar, its labels and the highlight behind the current tab.
  ui::Color navigationBar = ui::Color::fromHex(0x3f51b5);
  ui::TextLook tabText{.color = ui::Color::white(), .bold = false};
  ui::PanelLook tabHighlight{.color = {1, 1, 1, 0.25f}};

  // The popups: the box, its message, its close button and (when set) the
  // close button's word.
  ui::PanelLook popupBox{.shape = {.cornerRadius = 40}, .raycastTarget = true};
  ui::TextLook popupText{.color = ui::Color::white(), .bold = false};
  ui::PanelLook closeButton{.color = ui::Color::fromHex(0x4caf50), .raycastTarget = true};
  std::optional<ui::TextLook> closeText;
};

}  // namespace verbora
