#pragma once
// How an online match looks on the game screen: the opponents' cards with
// their progress bars (buildOnlineProgress) and the result panel
// (buildOnlineResultPanel). The defaults are the plain look; the app passes
// its themed one. Values only.

#include "engine/ui/SceneKit.h"

#include <array>

namespace verbora {

struct OnlineGameLook {
  // The strip the cards sit on; it covers what the board shows there.
  ui::PanelLook strip{.color = ui::Color::fromHex(0x2e2a5a), .shape = {.cornerRadius = 30}};
  ui::PanelLook emptyCard{.color = ui::Color::fromHex(0x9e9e9e), .shape = {.cornerRadius = 20}};
  std::array<ui::Color, 4> cardColors{ui::Color::fromHex(0xef476f), ui::Color::fromHex(0x3db2ff),
                                      ui::Color::fromHex(0x2bb673), ui::Color::fromHex(0xff8a3d)};
  ui::TextLook cardText{.size = 28, .color = ui::Color::white()};
  ui::PanelLook barTrack{.color = ui::Color::black().withAlpha(0.3f), .shape = {.cornerRadius = 8}};
  ui::PanelLook bar{.color = ui::Color::white(), .shape = {.cornerRadius = 8}};

  ui::PanelLook dim{.color = ui::Color::black().withAlpha(0.6f), .raycastTarget = true};
  ui::PanelLook box{
      .color = ui::Color::white(), .shape = {.cornerRadius = 50}, .raycastTarget = true};
  ui::TextLook winTitle{.size = 80, .color = ui::Color::fromHex(0x2bb673)};
  ui::TextLook lossTitle{.size = 80, .color = ui::Color::fromHex(0xef476f)};
  ui::TextLook body{.size = 44, .color = ui::Color::fromHex(0x2e2a5a)};
  ui::PanelLook row{.color = ui::Color::fromHex(0xeeeeee), .shape = {.cornerRadius = 24}};
  ui::TextLook tag{.size = 30, .color = ui::Color::fromHex(0xff8a3d)};
  ui::PanelLook button{
      .color = ui::Color::fromHex(0x2bb673), .shape = {.cornerRadius = 40}, .raycastTarget = true};
  ui::PanelLook secondaryButton{
      .color = ui::Color::fromHex(0x3f51b5), .shape = {.cornerRadius = 40}, .raycastTarget = true};
  ui::TextLook buttonText{.size = 44, .color = ui::Color::white()};
};

}  // namespace verbora
