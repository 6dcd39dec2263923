/*
 * Puts the game's look on a board that is already built. themeBoard() first hands the GameManager
 * its templates, colours and clips, which have to be in place before the game starts, and then
 * changes the node tree: backdrop panels at the back, pills in the header, icons and badges on the
 * power-ups. Calling it twice on one board would add the extra nodes twice, since they are created
 * without looking for earlier ones. The helpers find nodes by name, so renaming one in the board
 * silently drops its styling.
 */
#include "app/scenes/BoardTheme.h"

#include "app/scenes/SceneKit.h"
#include "app/scenes/AppServices.h"
#include "app/scenes/ThemedTemplates.h"
#include "app/theme/Palette.h"
#include "core/AudioSourcePlayer.h"
#include "core/records/ContentRecords.h"
#include "core/records/GridFormat.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "wordsearch/DefaultBoard.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/UpperSpelling.h"

#include <algorithm>
#include <memory>

namespace verbora::scenes {
namespace {

using engine::Node;
using engine::Vec2;

constexpr Vec2 kRowSize{1000, 200};
constexpr Vec2 kTileSize{96, 108};

// The header items are independent: one that is missing is skipped and the others are still
// styled. Each background is inserted at its item's own sibling index, which pushes the item one
// place later and so on top.
void restyleHeader(Node& board) {
  const theme::Palette& colors = theme::palette();
  Node* header = board.findChild("Header");
  if (!header) return;
  if (Node* coins = header->findChild("Coins")) {
    Node& pill = header->createChild("CoinPill");
    pill.setAnchors({0.85, 0.5});
    pill.setSize({260, 96});
    pill.setSiblingIndex(coins->siblingIndex());
    // Radius 48 is half the height of 96, which gives the pill fully round ends.
    addPanel(pill, colors.coinBar, 48, false);
    addPicture(child(pill, "CoinIcon", {48, 48}, {76, 76}), "icon:coin");
    coins->setAnchoredPosition({30, 0});
    if (auto* label = coins->getComponent<ui::Label>()) {
      label->setColor(colors.text);
      label->setFontFamily("display");
    }
  }
  if (Node* words = header->findChild("RemainingWord")) {
    Node& pill = header->createChild("WordsPill");
    pill.setAnchors({0.15, 0.5});
    pill.setSize({200, 96});
    pill.setSiblingIndex(words->siblingIndex());
    addPanel(pill, colors.coinBar, 48, false);
    if (auto* label = words->getComponent<ui::Label>()) {
      label->setColor(colors.text);
      label->setFontFamily("display");
    }
  }
  if (Node* bar = header->findChild("ProgressBar")) {
    Node& track = header->createChild("ProgressTrack");
    track.setAnchors({0.5, 0.5});
    track.setSize({440, 36});
    track.setSiblingIndex(bar->siblingIndex());
    addPanel(track, colors.coinBar, 18, false);
    bar->setSize({420, 20});
    if (auto* image = bar->getComponent<ui::Image>()) {
      image->setColor(colors.positive);
      // A fresh style, so the bar loses any earlier shape settings; radius 10 is half its height
      // of 20 and matches the round track.
      ui::ShapeStyle style;
      style.cornerRadius = 10;
      image->setShape(style);
    }
  }
}

void restylePowerUps(Node& board) {
  const theme::Palette& colors = theme::palette();
  struct PowerUp {
    const char* name;
    const char* icon;
    ui::Color color;
  };
  // Each name must match a direct child of the board's root. An entry whose button is absent is
  // passed over, so a board may carry fewer power-ups.
  for (const PowerUp& p : {PowerUp{"Compass", "icon:compass", ui::Color::fromHex(0x3D7BFF)},
                           PowerUp{"Lens", "icon:lens", ui::Color::fromHex(0xA35BFF)},
                           PowerUp{"Bullseye", "icon:bullseye", colors.accent},
                           PowerUp{"Skip", "icon:skip", colors.positive}}) {
    Node* button = board.findDirectChild(p.name);
    if (!button) continue;
    if (auto* image = button->getComponent<ui::Image>()) {
      image->setColor(p.color);
      ui::ShapeStyle style = image->shape();
      style.cornerRadius = 44;
      style.shadowColor = colors.tileShadow;
      image->setShape(style);
    }
    // The icon says what the button does; the title would crowd the price.
    if (Node* title = button->findDirectChild("Title")) title->setActive(false);
    if (Node* count = button->findDirectChild("Count")) {
      Node& badge = button->createChild("CountBadge");
      badge.setAnchors({0.9, 0.9});
      badge.setSize({64, 64});
      addPanel(badge, colors.negative, 32, false);
      // Without this the badge, created last, would cover the count.
      badge.setSiblingIndex(count->siblingIndex());
      if (auto* label = count->getComponent<ui::Label>()) {
        label->setColor(colors.text);
        label->setFontSize(34);
      }
    }
    if (Node* price = button->findDirectChild("Price")) {
      price->setAnchors({0.5, 0.17});
      if (auto* label = price->getComponent<ui::Label>()) label->setFontSize(34);
    }
    Node& icon = button->createChild("Icon");
    icon.setAnchors({0.5, 0.58});
    icon.setSize({84, 84});
    addPicture(icon, p.icon);
    icon.setSiblingIndex(1);
  }
}

// The translucent panel behind the grid and the bar behind the strip, at the
// anchors the board places them (DefaultBoard), sized to the level's grid:
// cells of the board's size, 6 units apart.
void addBackdrop(Node& root, const LevelData& level) {
  const theme::Palette& colors = theme::palette();
  // A grid type that can't be parsed counts as one cell, and the max() below lifts a zero or
  // negative side to 1, so the cell size is asked for at least one cell.
  GridSize size = parseGridType(level.grid_type).value_or(GridSize{1, 1});
  int columns = std::max(1, size.columns), rows = std::max(1, size.rows);
  double cell = GameManager::CalculateCellSize(columns * rows);
  // If the cell were 90, 5 columns would give 5 * 96 + 44 = 524. If it were 120, 8 columns would
  // give 1052, cut to 1040 so the panel stays within a 1080-unit width.
  Vec2 extent{std::clamp(columns * (cell + 6) + 44, 300.0, 1040.0), std::clamp(rows * (cell + 6) + 44, 300.0, 1040.0)};
  Node& panel = root.createChild("BoardPanel");
  panel.setAnchors({0.5, 0.42});
  panel.setSize(extent);
  ui::ShapeStyle style;
  style.cornerRadius = 56;
  style.borderColor = colors.panelBorder;
  style.borderWidth = 4;
  // The full style replaces the one addPanel set, so the radius is given again along with the
  // border.
  addPanel(panel, colors.panel, 56, false).setShape(style);
  // Goes to the very back. The strip base then takes index 1, which keeps both behind the nodes
  // the board already had.
  panel.setSiblingIndex(0);
  Node& stripBase = root.createChild("StripBase");
  stripBase.setAnchors({0.5, 0.74});
  stripBase.setSize({1000, 128});
  addPanel(stripBase, colors.coinBar, 40, false);
  stripBase.setSiblingIndex(1);
}

}  // namespace

void themeBoard(DefaultBoard& board, const LevelData& level, const AppServices& services) {
  GameManager* game = board.game.get();
  // Both handles are checked before anything is changed, so a board that is partly gone is not
  // left half themed.
  if (!game || !board.root) return;
  const theme::Palette& colors = theme::palette();
  game->WordTemplate = themedCellTemplate();
  game->HintTemplate = themedHintRowTemplate(kRowSize);
  game->WordColor = theme::foundWordColors();
  game->TextColor = theme::foundWordTextColors();
  game->cellTextColor = colors.tileText;
  // The strip is optional: without one, the rest of the board is themed all the same.
  if (UpperSpelling* strip = board.strip.get()) strip->SpellingPre = themedTileTemplate(kTileSize);
  if (services.audio) {
    // The board's four clips, in GameManager's order (word found, level
    // finished, button click, coins short), named as the sound kit names them.
    game->AudioSource = std::make_shared<AudioSourcePlayer>(*services.audio, "", false);
    game->AudioClip = {"correct_word", "level_complete", "click", "coins_short"};
  }
  addBackdrop(*board.root, level);
  restyleHeader(*board.root);
  restylePowerUps(*board.root);
}

}  // namespace verbora::scenes
