/*
 * Lays out one sheet that shows the theme's fonts, word colours, icons, avatars and flags
 * together. Each block is a loop that turns an index into a column and a row, places a node there
 * and hangs panels, pictures or labels on it. Counts and names come from the theme's own lists, so
 * a longer list adds rows downwards while the start of each block stays fixed.
 */
#include "app/scenes/ThemeSheet.h"

#include "app/scenes/SceneKit.h"
#include "app/theme/Emoji.h"
#include "app/theme/Icons.h"
#include "app/theme/Palette.h"
#include "engine/core/Engine.h"

#include <string>

namespace verbora::scenes {

using engine::Node;
using engine::Vec2;

void buildThemeSheet(engine::Engine& engine) {
  const theme::Palette& colors = theme::palette();
  Node& root = fill(engine.canvas(), "ThemeSheet");
  addBackground(root);

  addLabel(child(root, "Title", {540, 1840}, {1000, 110}), "Verbora art kit", 76, colors.text);
  auto& body = addLabel(child(root, "Body", {540, 1750}, {1000, 70}),
                        "Noto Sans for running text, Quicksand for play.", 36, colors.text, Font::Text);
  (void)body;
  auto& rich = addLabel(child(root, "Rich", {540, 1680}, {1000, 70}),
                        "<b>Bold</b>, <i>italic</i>, <color=#FFD54F>gold</color> and <size=140%>big</size> & <tags>",
                        40, colors.text, Font::Text);
  rich.setRichText(true);

  // The found-word palette, each swatch a letter tile in its colours.
  const auto& words = theme::foundWordColors();
  const auto& letters = theme::foundWordTextColors();
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The row is an integer division done before the multiplication, so y steps once per five
    // tiles: i = 7 is column 2, row 1, which gives x = 540 and y = 1400.
    double x = 108 + (i % 5) * 216.0, y = 1550 - (i / 5) * 150.0;
    Node& tile = child(root, "Swatch" + std::to_string(i + 1), {x, y}, {130, 130});
    addPanel(tile, words[i], 30);
    // Both colour lists share one index, so the text colours must be at least as many as the word
    // colours.
    addLabel(fill(tile, "Letter"), std::string(1, char('A' + i)), 72, letters[i]);
  }

  // Icons on round buttons, six to a row.
  const auto& icons = theme::iconNames();
  for (std::size_t i = 0; i < icons.size(); ++i) {
    double x = 110 + (i % 6) * 172.0, y = 1250 - (i / 6) * 170.0;
    Node& button = child(root, "Icon_" + std::string(icons[i]), {x, y}, {132, 132});
    // A radius of 66 is half the 132 side, which makes the panel a full circle.
    addPanel(button, i % 2 ? colors.accent : colors.positive, 66);
    addPicture(child(button, "Picture", {66, 70}, {96, 96}), "icon:" + std::string(icons[i]));
    addLabel(child(button, "Name", {66, -18}, {170, 30}), std::string(icons[i]), 20, colors.text, Font::Text);
  }

  // Avatars, eight to a row, on white discs.
  for (int n = 1; n <= theme::avatarCount(); ++n) {
    // Picture numbers start at 1 but the grid counts from 0: avatar 9 has i = 8 and opens the
    // second row at x = 90, y = 427.
    int i = n - 1;
    double x = 90 + (i % 8) * 128.0, y = 545 - (i / 8) * 118.0;
    Node& disc = child(root, "Avatar" + std::to_string(n), {x, y}, {104, 104});
    addPanel(disc, colors.tile, 52);
    addPicture(child(disc, "Face", {52, 52}, {80, 80}), "avatar_" + std::to_string(n));
  }

  // Flags, ten to a row.
  for (int n = 1; n <= theme::flagCount(); ++n) {
    int i = n - 1;
    double x = 72 + (i % 10) * 104.0, y = 190 - (i / 10) * 52.0;
    addPicture(child(root, "Flag" + std::to_string(n), {x, y}, {90, 48}), "flag_" + std::to_string(n));
  }
}

}  // namespace verbora::scenes
