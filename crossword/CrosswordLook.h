#pragma once
// How the crossword panel looks (buildCrosswordPanel): its ink, the four
// buttons, the coin and extra-word boxes, the wheel's disc, the strip and the
// list view's smaller cells. The defaults are the panel's plain look.
// Values only.

#include "engine/ui/SceneKit.h"

namespace verbora::Tessarel {

struct CrosswordLook {
  ui::Color ink = ui::Color::fromHex(0x3A3F58);
  // The buttons' face; the targeted-hint button turns `targetActive` while
  // the player picks a cell.
  ui::PanelLook button{.color = ui::Color::fromHex(0x5B7CFA),
                       .shape = {.cornerRadius = 36, .shadow = true},
                       .raycastTarget = true};
  ui::Color targetActive = ui::Color::fromHex(0xFF8A3D);
  ui::TextLook buttonTitle{.size = 36, .color = ui::Color::white()};
  ui::TextLook buttonPrice{.size = 30, .color = ui::Color{1, 1, 1, 0.85f}};
  ui::PanelLook coinBox{
      .color = ui::Color{1, 1, 1, 0.85f}, .shape = {.cornerRadius = 50}, .raycastTarget = true};
  ui::PanelLook extraBox{
      .color = ui::Color::fromHex(0xFFB547), .shape = {.cornerRadius = 50}, .raycastTarget = true};
  ui::TextLook counter{.size = 44, .color = ui::Color::fromHex(0x3A3F58)};
  ui::TextLook extraCounter{.size = 44, .color = ui::Color::white()};
  ui::PanelLook disc{.color = ui::Color{1, 1, 1, 0.75f},
                     .shape = {.cornerRadius = 400, .shadow = true},
                     .raycastTarget = true};
  ui::PanelLook strip{.shape = {.cornerRadius = 55}};
  ui::TextLook stripText{.size = 64, .color = ui::Color::white()};
  ui::TextLook overlayText{.size = 48, .color = ui::Color::white()};
  // The list view's cells: smaller than the grid's, with a smaller letter
  // and coin badge.
  double listCellSize = 110;
  double listLetterSize = 66;
  double listCoinSize = 36;
};

}  // namespace verbora::Tessarel
