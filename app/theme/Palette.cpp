#include "app/theme/Palette.h"

namespace verbora::theme {

const Palette& palette() {
  static const Palette kPalette;
  return kPalette;
}

const std::vector<Color>& foundWordColors() {
  static const std::vector<Color> kColors{
      Color::fromHex(0xE69F00),  // orange
      Color::fromHex(0x56B4E9),  // sky blue
      Color::fromHex(0x009E73),  // bluish green
      Color::fromHex(0xF0E442),  // yellow
      Color::fromHex(0x0072B2),  // blue
      Color::fromHex(0xD55E00),  // vermillion
      Color::fromHex(0xCC79A7),  // reddish purple
      Color::fromHex(0x332288),  // indigo
      Color::fromHex(0x882255),  // wine
      Color::fromHex(0xDDCC77),  // sand (a grey here would merge with the purple for deuteranopes)
      // Levels have up to 13 words; these four were chosen by the farthest
      // smallest distance to the others under normal, deuteranopic and
      // protanopic vision, lightness kept between 25 and 85 so that none
      // fades into the board or into black.
      Color::fromHex(0x0000FF),  // blue
      Color::fromHex(0x880011),  // oxblood
      Color::fromHex(0x7766FF),  // periwinkle
      Color::fromHex(0x3311BB),  // violet
  };
  return kColors;
}

const std::vector<Color>& foundWordTextColors() {
  // Dark letters on the light shades, white on the deep ones.
  static const std::vector<Color> kColors = [] {
    std::vector<Color> out;
    for (const Color& c : foundWordColors()) {
      double luminance = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
      out.push_back(luminance > 0.55 ? Color::fromHex(0x2E2A5A) : Color::white());
    }
    return out;
  }();
  return kColors;
}

}  // namespace verbora::theme
