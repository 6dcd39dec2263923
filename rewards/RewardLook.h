#pragma once
// How the reward panels look: the daily reward, the piggy bank and the
// fortune wheel overlay. The defaults are the plain look; the app passes its
// themed one. Values only.

#include "engine/ui/SceneKit.h"

namespace verbora {

struct RewardLook {
  ui::PanelLook dim{.color = {0, 0, 0, 0.6f}, .raycastTarget = true};
  ui::PanelLook box{
      .color = ui::Color::white(), .shape = {.cornerRadius = 48}, .raycastTarget = true};
  ui::TextLook title{.size = 64, .color = ui::Color::fromHex(0x2e2a5a)};
  ui::TextLook body{.size = 42, .color = ui::Color::fromHex(0x2e2a5a), .bold = false};
  ui::TextLook big{.size = 72, .color = ui::Color::fromHex(0x2e2a5a)};
  ui::TextLook lightText{.size = 44, .color = ui::Color::white()};
  ui::PanelLook primaryButton{
      .color = ui::Color::fromHex(0x2bb673), .shape = {.cornerRadius = 34}, .raycastTarget = true};
  ui::PanelLook adButton{
      .color = ui::Color::fromHex(0xff8a3d), .shape = {.cornerRadius = 34}, .raycastTarget = true};
  ui::PanelLook closeButton{
      .color = ui::Color::fromHex(0x6a5ae0), .shape = {.cornerRadius = 34}, .raycastTarget = true};
  ui::TextLook buttonText{.size = 42, .color = ui::Color::white()};
  ui::PanelLook track{.color = ui::Color::fromHex(0x2e2a5a).withAlpha(0.15f),
                      .shape = {.cornerRadius = 26}};
  ui::PanelLook bar{.color = ui::Color::fromHex(0xffd23f), .shape = {.cornerRadius = 26}};
  ui::PanelLook ready{.color = ui::Color::fromHex(0x2bb673), .shape = {.cornerRadius = 60}};
  // The wheel: the darker dim behind it, its title, rim and hub, and the
  // pointer above it.
  ui::PanelLook wheelDim{.color = {0.05f, 0.04f, 0.15f, 0.85f}, .raycastTarget = true};
  ui::TextLook wheelTitle{.size = 72, .color = ui::Color::white()};
  ui::PanelLook wheelRim{.color = ui::Color::fromHex(0x2e2a5a), .shape = {.cornerRadius = 450}};
  ui::PanelLook wheelHub{.color = ui::Color::white(), .shape = {.cornerRadius = 80}};
  ui::PanelLook pointer{.color = ui::Color::fromHex(0xef476f), .shape = {.cornerRadius = 20}};
  ui::TextLook sliceText{.size = 40, .color = ui::Color::white()};
};

}  // namespace verbora
