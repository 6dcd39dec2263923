/*
 * Lays out one static screen from the theme's tables: text samples at the top, then swatches,
 * icons, avatars and flags in blocks down the sheet. Positions are fixed numbers on a 1080-unit
 * width with y growing upwards, so the blocks don't push one another: a longer table grows down
 * towards the block below it. The loops take their counts from the theme, so a new entry appears
 * without a change here.
 */
#include "app/review/ThemeSheet.h"

#include "app/theme/Emoji.h"
#include "app/theme/Icons.h"
#include "app/theme/Looks.h"
#include "app/theme/Palette.h"
#include "engine/core/Engine.h"
#include "engine/ui/SceneKit.h"

#include <string>

namespace verbora::review {

using engine::Node;
using engine::Vec2;

void buildThemeSheet(engine::Engine& engine) {
  const theme::Palette& colors = theme::palette();
  Node& root = ui::stretch(engine.canvas(), "ThemeSheet");
  ui::addPanel(root, theme::background());

  ui::addLabel(ui::place(root, "Title", {0, 0}, {540, 1840}, {1000, 110}), "Verbora art kit",
               theme::text(76, colors.text));
  auto& body = ui::addLabel(ui::place(root, "Body", {0, 0}, {540, 1750}, {1000, 70}),
                            "Noto Sans for running text, Quicksand for play.",
                            theme::text(36, colors.text, theme::Font::Text));
  (void)body;
  auto& rich = ui::addLabel(
      ui::place(root, "Rich", {0, 0}, {540, 1680}, {1000, 70}),
      "<b>Bold</b>, <i>italic</i>, <color=#FFD54F>gold</color> and <size=140%>big</size> & <tags>",
      theme::text(40, colors.text, theme::Font::Text));
  rich.setRichText(true);

  // The found-word palette, each swatch a letter tile in its colours.
  const auto& words = theme::foundWordColors();
  const auto& letters = theme::foundWordTextColors();
  // The text colours are read with the same index, so that table must be at least as long as the
  // found-word one.
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Index 7 is column 2, row 1: x = 108 + 2 * 216 = 540 and y = 1550 - 150 = 1400. Two rows fit,
    // as a third would sit at 1250, where the icons start.
    double x = 108 + (i % 5) * 216.0, y = 1550 - (i / 5) * 150.0;
    Node& tile = ui::place(root, "Swatch" + std::to_string(i + 1), {0, 0}, {x, y}, {130, 130});
    ui::addPanel(tile, theme::softPanel(words[i], 30));
    ui::addLabel(ui::stretch(tile, "Letter"), std::string(1, char('A' + i)),
                 theme::text(72, letters[i]));
  }

  // Icons on round buttons, six to a row.
  const auto& icons = theme::iconNames();
  for (std::size_t i = 0; i < icons.size(); ++i) {
    double x = 110 + (i % 6) * 172.0, y = 1250 - (i / 6) * 170.0;
    Node& button = ui::place(root, "Icon_" + std::string(icons[i]), {0, 0}, {x, y}, {132, 132});
    // Six to a row is even, so i % 2 gives a whole column one colour. The radius 66 is half the
    // side of 132, which makes the panel a disc.
    ui::addPanel(button, theme::softPanel(i % 2 ? colors.accent : colors.positive, 66));
    ui::addPicture(ui::place(button, "Picture", {0, 0}, {66, 70}, {96, 96}),
                   "icon:" + std::string(icons[i]));
    ui::addLabel(ui::place(button, "Name", {0, 0}, {66, -18}, {170, 30}), std::string(icons[i]),
                 theme::text(20, colors.text, theme::Font::Text));
  }

  // Avatars, eight to a row, on white discs.
  for (int n = 1; n <= theme::avatarCount(); ++n) {
    int i = n - 1;
    // Picture names count from 1 but the grid from 0: avatar 10 has i = 9, hence x = 90 + 128 =
    // 218 and y = 545 - 118 = 427.
    double x = 90 + (i % 8) * 128.0, y = 545 - (i / 8) * 118.0;
    Node& disc = ui::place(root, "Avatar" + std::to_string(n), {0, 0}, {x, y}, {104, 104});
    ui::addPanel(disc, theme::softPanel(colors.tile, 52));
    ui::addPicture(ui::place(disc, "Face", {0, 0}, {52, 52}, {80, 80}),
                   "avatar_" + std::to_string(n));
  }

  // Flags, ten to a row.
  for (int n = 1; n <= theme::flagCount(); ++n) {
    int i = n - 1;
    double x = 72 + (i % 10) * 104.0, y = 190 - (i / 10) * 52.0;
    ui::addPicture(ui::place(root, "Flag" + std::to_string(n), {0, 0}, {x, y}, {90, 48}),
                   "flag_" + std::to_string(n));
  }
}

}  // namespace verbora::review
