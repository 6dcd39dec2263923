#pragma once
// How the event screens look: the Events tab (its view switch, the event
// cards, the daily-challenge card, the placeholder and the start banner),
// the clock of a timed level and its result panel. The defaults are the
// plain look; the app passes its themed one. Values only.

#include "engine/ui/SceneKit.h"

#include <string>

namespace verbora {

struct EventLook {
  ui::PanelLook background{.color = ui::Color::fromHex(0x5b6ee1), .raycastTarget = true};
  ui::TextLook title{.size = 72, .color = ui::Color::white()};
  ui::TextLook body{.size = 42, .color = ui::Color::fromHex(0x2e2a5a), .bold = false};
  ui::TextLook lightBody{.size = 44, .color = ui::Color::white(), .bold = false};

  // The switch between the events and the daily-challenge views.
  ui::PanelLook tabOn{
      .color = ui::Color::fromHex(0xff8a3d), .shape = {.cornerRadius = 40}, .raycastTarget = true};
  ui::PanelLook tabOff{.color = ui::Color::fromHex(0x2e2a5a).withAlpha(0.35f),
                       .shape = {.cornerRadius = 40},
                       .raycastTarget = true};
  ui::TextLook tabText{.size = 40, .color = ui::Color::white()};

  // A card: its panel, title, countdown, reward, play button, the blocker
  // over a card that cannot be played and its status badge.
  ui::PanelLook card{.color = ui::Color::white(), .shape = {.cornerRadius = 36}};
  ui::TextLook cardTitle{.size = 52, .color = ui::Color::fromHex(0x2e2a5a)};
  ui::TextLook timer{.size = 40, .color = ui::Color::fromHex(0x6a5ae0)};
  ui::TextLook reward{.size = 40, .color = ui::Color::fromHex(0x2e2a5a)};
  ui::PanelLook playButton{
      .color = ui::Color::fromHex(0x2bb673), .shape = {.cornerRadius = 32}, .raycastTarget = true};
  ui::TextLook playText{.size = 44, .color = ui::Color::white()};
  ui::PanelLook blocker{.color = ui::Color::white().withAlpha(0.55f),
                        .shape = {.cornerRadius = 36}};
  ui::PanelLook upcomingBadge{.color = ui::Color::fromHex(0x3db2ff), .shape = {.cornerRadius = 28}};
  ui::PanelLook completeBadge{.color = ui::Color::fromHex(0x2bb673), .shape = {.cornerRadius = 28}};
  ui::TextLook badgeText{.size = 36, .color = ui::Color::white()};

  // The daily challenge: the ribbon colours for an open and a won challenge.
  ui::Color ribbonOpen = ui::Color::fromHex(0xff8a3d);
  ui::Color ribbonWon = ui::Color::fromHex(0x2bb673);

  // The banner and the result panel: the dim behind, the box, its buttons.
  ui::PanelLook dim{.color = {0, 0, 0, 0.55f}, .raycastTarget = true};
  ui::PanelLook box{
      .color = ui::Color::white(), .shape = {.cornerRadius = 48}, .raycastTarget = true};
  ui::PanelLook secondaryButton{
      .color = ui::Color::fromHex(0x6a5ae0), .shape = {.cornerRadius = 32}, .raycastTarget = true};
  ui::TextLook winTitle{.size = 80, .color = ui::Color::fromHex(0x2bb673)};
  ui::TextLook lossTitle{.size = 80, .color = ui::Color::fromHex(0xef476f)};

  // The clock of a timed level: the plate it sits on (it covers the level's
  // league row, which a timed level does not use), its text, bar and track.
  ui::PanelLook clockPlate{
      .color = ui::Color::fromHex(0x4b3fb0), .shape = {.cornerRadius = 55}, .raycastTarget = true};
  ui::TextLook clock{.size = 48, .color = ui::Color::white()};
  ui::PanelLook clockBar{.color = ui::Color::fromHex(0xffd23f), .shape = {.cornerRadius = 18}};
  ui::PanelLook clockTrack{.color = ui::Color::fromHex(0x2e2a5a).withAlpha(0.5f),
                           .shape = {.cornerRadius = 18}};
};

}  // namespace verbora
