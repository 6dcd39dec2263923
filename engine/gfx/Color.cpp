/*
 * Converts colours to and from text, reading a fixed set of names and 3, 6 or 8 hex digits after a
 * '#'.
 */
#include "engine/gfx/Color.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace verbora::gfx {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::uint8_t toByte(float v) {
  if (v <= 0) return 0;
  if (v >= 1) return 255;
  // Adding 0.5 rounds to nearest: 0.5 gives 128, where truncation alone would give 127.
  return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace

bool parseColor(std::string_view text, Color& out) {
  static constexpr std::array<std::pair<std::string_view, std::uint32_t>, 10> kNames{
      {{"white", 0xFFFFFF},
       {"black", 0x000000},
       {"red", 0xFF0000},
       {"green", 0x00A000},
       {"blue", 0x0000FF},
       {"yellow", 0xFFFF00},
       {"orange", 0xFFA500},
       {"purple", 0x800080},
       {"grey", 0x808080},
       {"gray", 0x808080}}};
  for (const auto& [name, rgb] : kNames) {
    // Names match exactly, in lower case only.
    if (text == name) {
      out = Color::fromHex(rgb);
      return true;
    }
  }
  if (text.empty() || text[0] != '#') return false;
  text.remove_prefix(1);
  // All digits are checked first, so the lambdas below never see -1 and a failed parse leaves out
  // unchanged.
  for (char c : text) {
    if (hexDigit(c) < 0) return false;
  }
  auto pair = [&](std::size_t i) {
    return std::uint8_t(hexDigit(text[i]) * 16 + hexDigit(text[i + 1]));
  };
  // Times 17 repeats the digit: '8' becomes 136, the same as "88".
  auto single = [&](std::size_t i) { return std::uint8_t(hexDigit(text[i]) * 17); };
  switch (text.size()) {
    case 3:
      out = Color::fromBytes(single(0), single(1), single(2));
      return true;
    case 6:
      out = Color::fromBytes(pair(0), pair(2), pair(4));
      return true;
    case 8:
      out = Color::fromBytes(pair(0), pair(2), pair(4), pair(6));
      return true;
    default:
      return false;
  }
}

void formatColor(const Color& color, char (&out)[10]) {
  // Tests the rounded byte, so an alpha of 0.999 also takes the short form. The long form fills
  // the buffer exactly: '#', eight digits and the terminator.
  if (toByte(color.a) == 255) {
    std::snprintf(out, sizeof out, "#%02X%02X%02X", toByte(color.r), toByte(color.g),
                  toByte(color.b));
  } else {
    std::snprintf(out, sizeof out, "#%02X%02X%02X%02X", toByte(color.r), toByte(color.g),
                  toByte(color.b), toByte(color.a));
  }
}

}  // namespace verbora::gfx
