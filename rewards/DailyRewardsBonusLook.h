#pragma once
// How the daily bonus calendar looks: the dimmed backdrop and box, the six
// tiles in their normal and today faces, the stamp over a collected tile,
// the lock of a later one, and the claim button with and without the
// advertisement mark. The defaults are the plain look; the app passes its
// themed one. Values only.

#include "engine/ui/SceneKit.h"

namespace verbora {

struct DailyBonusLook {
  ui::PanelLook dim{.color = {0, 0, 0, 0.6f}, .raycastTarget = true};
  ui::PanelLook box{
      .color = ui::Color::white(), .shape = {.cornerRadius = 48}, .raycastTarget = true};
  ui::TextLook title{.size = 64, .color = ui::Color::fromHex(0x2e2a5a)};
  ui::TextLook subtitle{.size = 36, .color = ui::Color::fromHex(0x2e2a5a), .bold = false};
  ui::PanelLook tile{.color = ui::Color::fromHex(0xeef0ff), .shape = {.cornerRadius = 32}};
  ui::PanelLook tileToday{.color = ui::Color::fromHex(0xffe08a), .shape = {.cornerRadius = 32}};
  ui::TextLook dayText{.size = 38, .color = ui::Color::fromHex(0x2e2a5a)};
  ui::TextLook amountText{.size = 44, .color = ui::Color::fromHex(0x2e2a5a)};
  ui::PanelLook blocker{.color = {1, 1, 1, 0.55f}, .shape = {.cornerRadius = 32}};
  ui::PanelLook stamp{.color = ui::Color::fromHex(0x2bb673), .shape = {.cornerRadius = 50}};
  ui::TextLook stampText{.size = 56, .color = ui::Color::white()};
  ui::Color lockTint = ui::Color::fromHex(0x2e2a5a).withAlpha(0.6f);
  ui::PanelLook claimButton{
      .color = ui::Color::fromHex(0x2bb673), .shape = {.cornerRadius = 30}, .raycastTarget = true};
  ui::PanelLook adsClaimButton{
      .color = ui::Color::fromHex(0xff8a3d), .shape = {.cornerRadius = 30}, .raycastTarget = true};
  ui::TextLook buttonText{.size = 36, .color = ui::Color::white()};
  ui::PanelLook closeButton{
      .color = ui::Color::fromHex(0x6a5ae0), .shape = {.cornerRadius = 34}, .raycastTarget = true};
  ui::TextLook closeText{.size = 42, .color = ui::Color::white()};
  // The marker on the home screen's opener while a gift waits.
  ui::PanelLook marker{.color = ui::Color::fromHex(0xef476f), .shape = {.cornerRadius = 16}};
};

}  // namespace verbora
