#pragma once
// How the Vs Friend tab looks (buildFriendsScreen): the panels, the option
// and action buttons, the code plate, the waiting bar and the player cards.
// The defaults are the plain look; the app passes its themed one. Values only.

#include "engine/ui/SceneKit.h"

#include <array>

namespace verbora {

struct FriendsLook {
  ui::TextLook title{.size = 64, .color = ui::Color::white()};
  ui::TextLook body{.size = 40, .color = ui::Color::white(), .bold = false};
  ui::PanelLook card{.color = ui::Color::white(), .shape = {.cornerRadius = 36}};
  ui::TextLook cardText{.size = 40, .color = ui::Color::fromHex(0x2e2a5a)};
  ui::PanelLook button{
      .color = ui::Color::fromHex(0x2bb673), .shape = {.cornerRadius = 40}, .raycastTarget = true};
  ui::PanelLook secondaryButton{
      .color = ui::Color::fromHex(0x3f51b5), .shape = {.cornerRadius = 40}, .raycastTarget = true};
  ui::TextLook buttonText{.size = 44, .color = ui::Color::white()};
  ui::PanelLook codePlate{.color = ui::Color::fromHex(0x2e2a5a), .shape = {.cornerRadius = 30}};
  ui::TextLook code{.size = 88, .color = ui::Color::white()};
  ui::PanelLook inputPlate{
      .color = ui::Color::white(), .shape = {.cornerRadius = 30}, .raycastTarget = true};
  ui::TextLook inputText{.size = 64, .color = ui::Color::fromHex(0x2e2a5a)};
  ui::PanelLook barTrack{.color = ui::Color::fromHex(0x2e2a5a).withAlpha(0.4f),
                         .shape = {.cornerRadius = 18}};
  ui::PanelLook bar{.color = ui::Color::fromHex(0xff8a3d), .shape = {.cornerRadius = 18}};
  // A player card while searching, and its background per player slot once found.
  ui::PanelLook searching{.color = ui::Color::fromHex(0x9e9e9e), .shape = {.cornerRadius = 30}};
  std::array<ui::Color, 4> slotColors{ui::Color::fromHex(0xef476f), ui::Color::fromHex(0x3db2ff),
                                      ui::Color::fromHex(0x2bb673), ui::Color::fromHex(0xff8a3d)};
  ui::TextLook playerName{.size = 36, .color = ui::Color::white()};
};

}  // namespace verbora
