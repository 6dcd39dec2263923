/*
 * Turns picture names such as "avatar_3" into emoji text and paints that text scaled to fit a
 * rectangle. A provider parses the name, looks the number up in a fixed table and hands back a
 * painter that holds its own copy of the text. Flags take one more step, from a country code to a
 * pair of Unicode symbols.
 */
#include "app/theme/Emoji.h"

#include "app/theme/Fonts.h"

#include <pango/pangocairo.h>

#include <array>
#include <charconv>

namespace verbora::theme {
namespace {

// A position in this table is the public number minus one, so inserting or reordering entries
// changes the picture behind numbers already stored. The same holds for the countries below.
constexpr std::array<std::string_view, 24> kAvatars{
    "😀",    "😎", "🤓", "😇", "🥳", "🤠", "😺",    "🐶", "🦊", "🐼", "🐨", "🐯",
    "🦁", "🐸", "🐵",    "🐧", "🦉", "🐙",    "🦄", "🐰", "🐻",    "🐷", "🐮", "🐢"};

constexpr std::array<std::string_view, 40> kCountries{
    "US", "GB", "CA", "AU", "IN", "DE", "FR", "ES", "IT", "PT", "BR", "MX", "AR", "NL",
    "BE", "CH", "AT", "SE", "NO", "DK", "FI", "PL", "IE", "GR", "TR", "RU", "UA", "JP",
    "KR", "CN", "ID", "PH", "VN", "TH", "ZA", "NG", "EG", "NZ", "SG", "AE"};

// Accepts only the canonical spelling, and returns 0 for no match. With 24 avatars, "avatar_7"
// gives 7, while "avatar_07", "avatar_7x" and "avatar_25" give 0.
int numberAfter(std::string_view name, std::string_view prefix, int count) {
  if (name.substr(0, prefix.size()) != prefix) return 0;
  std::string_view digits = name.substr(prefix.size());
  int value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc{} || end != digits.data() + digits.size() || digits.empty() ||
      digits[0] == '0')
    return 0;
  return value >= 1 && value <= count ? value : 0;
}

// A regional-indicator pair: the flag emoji of an ISO 3166 code.
std::string regionalIndicators(std::string_view code) {
  // Expects capital letters A to Z. Each becomes a four-byte UTF-8 sequence: U is 0x1F1E6 + 20 =
  // 0x1F1FA, written as F0 9F 87 BA. An empty code gives an empty string, which is how flagEmoji
  // answers a number out of range.
  std::string out;
  for (char c : code) {
    char32_t cp = 0x1F1E6 + (c - 'A');
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace

int avatarCount() { return int(kAvatars.size()); }
int flagCount() { return int(kCountries.size()); }

std::string_view avatarEmoji(int number) {
  return number >= 1 && number <= avatarCount() ? kAvatars[number - 1] : std::string_view();
}

std::string_view flagCountry(int number) {
  return number >= 1 && number <= flagCount() ? kCountries[number - 1] : std::string_view();
}

std::string flagEmoji(int number) { return regionalIndicators(flagCountry(number)); }

int avatarNumber(std::string_view name) { return numberAfter(name, "avatar_", avatarCount()); }
int flagNumber(std::string_view name) { return numberAfter(name, "flag_", flagCount()); }

void drawEmoji(cairo_t* cr, std::string_view text, double width, double height) {
  if (text.empty() || width <= 0 || height <= 0) return;
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_cairo_context_set_resolution(pango_layout_get_context(layout), 72.0);
  PangoFontDescription* font = pango_font_description_from_string(kEmojiFont);
  // This size is only a first guess; the scale computed from the measured ink below decides the
  // final size.
  double size = std::min(width, height) * 0.8;
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text.data(), int(text.size()));
  PangoRectangle ink{}, logical{};
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  // Text without ink is skipped, which also avoids dividing by zero.
  if (ink.width > 0 && ink.height > 0) {
    // Fit the inked area (not the line box) to the rect, centred.
    double fit = std::min(width * 0.92 / ink.width, height * 0.92 / ink.height);
    cairo_save(cr);
    cairo_translate(cr, width / 2, height / 2);
    cairo_scale(cr, fit, fit);
    // Transforms apply to the drawing in reverse order: the ink centre moves to the origin, is
    // scaled there, and then moves to the middle of the rectangle.
    cairo_translate(cr, -(ink.x + ink.width / 2.0), -(ink.y + ink.height / 2.0));
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
  }
  g_object_unref(layout);
}

void registerEmojiPictures(gfx::PictureLibrary& pictures) {
  pictures.addProvider([](std::string_view name) -> std::optional<gfx::Painter> {
    std::string text;
    // Zero means no match, so a name that fits neither form falls through and the provider
    // declines it.
    if (int n = avatarNumber(name))
      text = avatarEmoji(n);
    else if (int f = flagNumber(name))
      text = flagEmoji(f);
    else
      return std::nullopt;
    return gfx::Painter([text](cairo_t* cr, double w, double h) { drawEmoji(cr, text, w, h); });
  });
}

}  // namespace verbora::theme
