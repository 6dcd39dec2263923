#pragma once
// Builds the reward gallery in its look over `parent` (the Rewards tab's
// panel): the title, the Levels and Leagues tabs, the two scrolling pages
// and the templates of a league section, a picture cell and a league card.
// Main thread only; the nodes belong to the scene they are built into.

#include "engine/ui/SceneKit.h"

namespace verbora {

class RewardPanel;

struct RewardGalleryLook {
  ui::TextLook title{.size = 68, .color = ui::Color::white()};
  ui::PanelLook tabOn{
      .color = ui::Color::white(), .shape = {.cornerRadius = 50}, .raycastTarget = true};
  ui::PanelLook tabOff{.color = ui::Color::white().withAlpha(0.2f),
                       .shape = {.cornerRadius = 50},
                       .raycastTarget = true};
  ui::TextLook tabText{.size = 42, .color = ui::Color::white()};
  ui::Color tabTextOn = ui::Color::black();
  ui::Color tabTextOff = ui::Color::white();
  ui::PanelLook section{.color = ui::Color::white(), .shape = {.cornerRadius = 36}};
  ui::PanelLook sectionStrip{.color = ui::Color::fromHex(0xffc93c), .shape = {.cornerRadius = 4}};
  ui::TextLook sectionTitle{.size = 46, .color = ui::Color::fromHex(0x2e2a5a)};
  ui::TextLook arrow{.size = 48, .color = ui::Color::fromHex(0x6a5ae0)};
  ui::PanelLook cell{.color = ui::Color::fromHex(0xeef0ff), .shape = {.cornerRadius = 28}};
  ui::TextLook cellText{.size = 34, .color = ui::Color::fromHex(0x2e2a5a)};
  ui::PanelLook lockShade{.color = {0.1f, 0.1f, 0.2f, 0.45f}, .shape = {.cornerRadius = 28}};
  ui::PanelLook claimButton{
      .color = ui::Color::fromHex(0x2bb673), .shape = {.cornerRadius = 30}, .raycastTarget = true};
  ui::PanelLook adsClaimButton{
      .color = ui::Color::fromHex(0xff8a3d), .shape = {.cornerRadius = 30}, .raycastTarget = true};
  ui::TextLook buttonText{.size = 36, .color = ui::Color::white()};
  ui::PanelLook card{.color = ui::Color::white(), .shape = {.cornerRadius = 36}};
  ui::TextLook cardTitle{.size = 48, .color = ui::Color::fromHex(0x2e2a5a)};
  ui::TextLook cardText{.size = 36, .color = ui::Color::fromHex(0x2e2a5a), .bold = false};
  ui::PanelLook prizeSlot{.color = ui::Color::fromHex(0xeef0ff), .shape = {.cornerRadius = 24}};
  ui::TextLook prizeText{.size = 36, .color = ui::Color::fromHex(0x2e2a5a)};
  ui::Color lockTint = ui::Color::fromHex(0x2e2a5a).withAlpha(0.6f);
  ui::PanelLook claimedMark{.color = ui::Color::fromHex(0x2bb673), .shape = {.cornerRadius = 30}};
};

RewardPanel& buildRewardPanel(engine::Node& parent, const RewardGalleryLook& look = {});

}  // namespace verbora
