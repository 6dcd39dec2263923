#pragma once
// The game's looks for its screens, made from the palette and the art kit:
// what the app hands each screen builder so that every node is built in the
// game's look (nothing is restyled afterwards). Values; any thread.

#include "engine/ui/SceneKit.h"
#include "home/HomeLook.h"
#include "leagues/RankingLook.h"
#include "online/OnlineGameLook.h"
#include "wordsearch/BoardLook.h"
#include "wordsearch/GameSceneLook.h"

namespace verbora {
struct LevelData;
}

namespace verbora::theme {

// A soft-shadowed rounded panel in `color` (the art kit's tile shadow).
ui::PanelLook softPanel(const ui::Color& color, double radius, bool shadow = true);
// Text in the display font (bold) or the text font, centred.
enum class Font { Display, Text };
ui::TextLook text(double size, const ui::Color& color, Font font = Font::Display);

// The vertical gradient behind every screen.
ui::PanelLook background();

// The board in the game's look for `level` (its grid sizes the panel behind
// the grid).
BoardLook boardLook(const LevelData& level);
// The game scene around that board.
GameSceneLook gameSceneLook(const LevelData& level);
// The ranking rows: dark names and points on their light tints.
RankRowLook rankRowLook();
// The reward panels: the daily reward, the piggy bank, the fortune wheel.
RewardLook rewardLook();
// The daily bonus calendar: its tiles, stamps and claim buttons.
DailyBonusLook dailyBonusLook();
// The profile panel and the rating prompt of the home scene.
ProfileLook profileLook();
RatingLook ratingLook();
// The reward gallery of the Rewards tab.
RewardGalleryLook galleryLook();
// The event screens: the Events tab, a timed level's clock and result.
EventLook eventLook();
// The Vs Friend tab: the room choice, the code, the waiting room's cards.
FriendsLook friendsLook();
// An online match on the game screen: the players' cards and the result.
OnlineGameLook onlineGameLook();
// The home scene with its ranking and events tabs.
HomeLook homeLook();

}  // namespace verbora::theme
