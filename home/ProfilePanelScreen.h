#pragma once
// Builds the profile panel in its look: a full-screen panel (hidden) over
// `parent` with its back button, the card holding the flag, the avatar, the
// name field, the coin total and the league, the sound switch and the
// rating button, and the flag and avatar grids. `onRate` runs when the
// rating button is pressed. `prefs` must outlive the scene. Main thread
// only; the nodes belong to the scene they are built into.

#include "engine/ui/SceneKit.h"

#include <functional>

namespace verbora::io {
class Prefs;
}

namespace verbora {

class ProfilePanel;

struct ProfileLook {
  ui::PanelLook background{.color = ui::Color::fromHex(0x3f51b5), .raycastTarget = true};
  ui::TextLook title{.size = 64, .color = ui::Color::white()};
  ui::PanelLook card{.color = ui::Color::white(), .shape = {.cornerRadius = 40}};
  ui::TextLook cardText{.size = 40, .color = ui::Color::fromHex(0x2e2a5a), .bold = false};
  ui::PanelLook nameField{
      .color = ui::Color::fromHex(0xeef0ff), .shape = {.cornerRadius = 28}, .raycastTarget = true};
  ui::TextLook nameText{.size = 46, .color = ui::Color::fromHex(0x2e2a5a)};
  ui::TextLook sectionTitle{.size = 42, .color = ui::Color::white()};
  ui::PanelLook cell{.color = ui::Color::white().withAlpha(0.9f), .shape = {.cornerRadius = 24}};
  ui::PanelLook cellMark{.color = ui::Color::fromHex(0xffc93c), .shape = {.cornerRadius = 28}};
  ui::PanelLook roundButton{
      .color = ui::Color::fromHex(0x6a5ae0), .shape = {.cornerRadius = 50}, .raycastTarget = true};
  ui::PanelLook rateButton{
      .color = ui::Color::fromHex(0xff8a3d), .shape = {.cornerRadius = 40}, .raycastTarget = true};
  ui::TextLook buttonText{.size = 40, .color = ui::Color::white()};
};

ProfilePanel& buildProfilePanel(engine::Node& parent, io::Prefs& prefs, const ProfileLook& look,
                                std::function<void()> onRate);

}  // namespace verbora
