#pragma once
// How a word-search board looks: the plain struct buildDefaultBoard and the
// three board templates are built with. The defaults are the board's plain
// look (neutral code-drawn tiles, the engine font), which tests and tools use
// as it is; the app passes its themed look (app/theme/Looks.h). Values only.

#include "engine/core/Geometry.h"
#include "engine/ui/Color.h"
#include "engine/ui/SceneKit.h"

#include <optional>
#include <string>
#include <vector>

namespace verbora {

// A letter cell: its two background pieces (transparent until the cell's
// start fades them in) and its letter.
struct CellLook {
  ui::PanelLook verticalPiece{.color = ui::Color::white().withAlpha(0.0f),
                              .shape = {.cornerRadius = 18}};
  ui::PanelLook horizontalPiece{.color = ui::Color::white().withAlpha(0.0f),
                                .shape = {.cornerRadius = 18}};
  ui::TextLook letter{.size = 64, .color = ui::Color::black().withAlpha(0.0f)};
};

// A hint row of the carousel: its card, the clue, the clue switch, the
// found-word display, the hidden-reward box and its bubble.
struct HintRowLook {
  ui::PanelLook card{.color = ui::Color::fromHex(0xF4F1EA), .shape = {.cornerRadius = 28}};
  engine::Insets cardInsets;
  ui::TextLook clue{.size = 40, .color = ui::Color::fromHex(0x333333)};
  double clueMinimumSize = 20;
  ui::PanelLook changeButton{
      .color = ui::Color::fromHex(0x56B4E9), .shape = {.cornerRadius = 45}, .raycastTarget = true};
  ui::TextLook changeMark{.size = 44, .color = ui::Color::white()};
  ui::PanelLook found{.color = ui::Color::white().withAlpha(0.0f), .shape = {.cornerRadius = 24}};
  ui::TextLook foundWord{.size = 56, .color = ui::Color::white().withAlpha(0.0f)};
  ui::PanelLook rewardBox{.color = ui::Color::fromHex(0xFFF3C4), .shape = {.cornerRadius = 20}};
  ui::TextLook rewardAmount{.size = 36, .color = ui::Color::fromHex(0x7A4E00)};
  std::string rewardPicture;  // empty: a plain square until the row sets one
  ui::PanelLook rewardCountdown{.color = ui::Color::fromHex(0xE69F00),
                                .shape = {.cornerRadius = 4}};
  ui::PanelLook bubble{.color = ui::Color::fromHex(0x333333), .shape = {.cornerRadius = 20}};
  ui::TextLook bubbleText{.size = 28, .color = ui::Color::white()};
};

// A tile of the selected-word strip; the letter's size is a share of the
// tile's height.
struct TileLook {
  ui::PanelLook face{.color = ui::Color::white(), .shape = {.cornerRadius = 16}};
  ui::TextLook letter{.size = 0, .color = ui::Color::fromHex(0x333333)};
  double letterHeight = 0.55;
};

// The page dots under the clue carousel (CarouselDots): the plain dots and
// the marker on the row in view.
struct CarouselDotsLook {
  ui::PanelLook dot{.color = ui::Color::white().withAlpha(0.45f), .shape = {.cornerRadius = 7}};
  ui::PanelLook current{.color = ui::Color::white(), .shape = {.cornerRadius = 9}};
  double dotSize = 14;
  double currentSize = 18;
  double pitch = 30;  // centre to centre
};

// One power-up button: its face colour and, when set, the picture that
// replaces its title.
struct PowerUpLook {
  ui::Color color;
  std::string picture;
};

struct BoardLook {
  CellLook cell;
  HintRowLook hintRow;
  TileLook tile;
  engine::Vec2 tileSize{90, 100};
  CarouselDotsLook pageDots;

  // The found words' cell colours and the letter colours that read on them
  // (GameManager's WordColor / TextColor), and the letters of unfound cells.
  std::vector<ui::Color> wordColors;
  std::vector<ui::Color> wordTextColors;
  ui::Color cellText = ui::Color::fromHex(0x333333);

  // Behind the grid and behind the strip; none when plain. The grid panel's
  // size follows the level's grid (the look is made for a level).
  std::optional<ui::PanelLook> gridPanel;
  engine::Vec2 gridPanelSize;
  std::optional<ui::PanelLook> stripBase;

  // The header: words left and coins, each on an optional pill, the coin
  // picture beside the coins, and the progress bar on an optional track.
  ui::TextLook headerText{.size = 56, .color = ui::Color::fromHex(0x333333)};
  std::optional<ui::PanelLook> headerPill;
  std::string coinPicture;
  ui::PanelLook progressBar{.color = ui::Color::fromHex(0x009E73), .shape = {.cornerRadius = 0}};
  engine::Vec2 progressBarSize{420, 24};
  std::optional<ui::PanelLook> progressTrack;

  // The four power-ups, their shared face shape, their title, the free
  // count (on an optional badge) and the price tag.
  PowerUpLook compass{ui::Color::fromHex(0x0072B2), {}};
  PowerUpLook lens{ui::Color::fromHex(0xCC79A7), {}};
  PowerUpLook bullseye{ui::Color::fromHex(0xD55E00), {}};
  PowerUpLook skip{ui::Color::fromHex(0x999999), {}};
  ui::ShapeStyle powerUpShape{.cornerRadius = 30, .shadow = true};
  ui::TextLook powerUpTitle{.size = 34, .color = ui::Color::white()};
  ui::TextLook powerUpCount{.size = 34, .color = ui::Color::fromHex(0x333333)};
  std::optional<ui::PanelLook> countBadge;
  ui::TextLook powerUpPrice{.size = 32, .color = ui::Color::white()};
  double priceHeight = 0.2;  // the price tag's centre, a share of the button's height

  BoardLook();
};

}  // namespace verbora
