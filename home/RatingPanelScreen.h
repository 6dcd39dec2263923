#pragma once
// Builds the rating prompt in its look: a hidden overlay over `parent` with
// its question, five stars, the submit and close buttons and the thank-you
// toast. `prefs` must outlive the scene. Main thread only; the nodes belong
// to the scene they are built into.

#include "engine/ui/SceneKit.h"

namespace verbora::io {
class Prefs;
}

namespace verbora {

class RatingPanel;

struct RatingLook {
  ui::PanelLook dim{.color = {0, 0, 0, 0.6f}, .raycastTarget = true};
  ui::PanelLook box{
      .color = ui::Color::white(), .shape = {.cornerRadius = 48}, .raycastTarget = true};
  ui::TextLook title{.size = 60, .color = ui::Color::fromHex(0x2e2a5a)};
  ui::TextLook body{.size = 40, .color = ui::Color::fromHex(0x2e2a5a), .bold = false};
  ui::Color fillStar = ui::Color::fromHex(0xffc93c);
  ui::Color emptyStar = ui::Color::fromHex(0xd5d5e0);
  ui::PanelLook submitButton{
      .color = ui::Color::fromHex(0x2bb673), .shape = {.cornerRadius = 34}, .raycastTarget = true};
  ui::PanelLook closeButton{
      .color = ui::Color::fromHex(0x6a5ae0), .shape = {.cornerRadius = 34}, .raycastTarget = true};
  ui::TextLook buttonText{.size = 42, .color = ui::Color::white()};
  ui::PanelLook toast{.color = ui::Color::fromHex(0x2e2a5a), .shape = {.cornerRadius = 30}};
  ui::TextLook toastText{.size = 40, .color = ui::Color::white()};
};

RatingPanel& buildRatingPanel(engine::Node& parent, io::Prefs& prefs, const RatingLook& look = {});

}  // namespace verbora
