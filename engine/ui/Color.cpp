/*
 * Reads hex colour text into a Color by gathering the digits into one 32-bit number, which eight
 * digits fill exactly.
 */
#include "engine/ui/Color.h"

namespace verbora::ui {

namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool Color::parse(std::string_view text, Color& out) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return false;
  std::uint32_t value = 0;
  for (char c : text) {
    int d = hexDigit(c);
    if (d < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  // "#FF8000" becomes 0xFF8000, giving r 1, g 128/255 and b 0. On failure out is left untouched.
  out = text.size() == 6 ? fromHex(value) : fromHexAlpha(value);
  return true;
}

}  // namespace verbora::ui
