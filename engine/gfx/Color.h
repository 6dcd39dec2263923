#pragma once
// Colour values as the drawing code uses them: straight (not premultiplied)
// RGBA with components in 0..1. Any thread.

#include <cstdint>
#include <string_view>

namespace verbora::gfx {

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  // From 0..255 components.
  static constexpr Color fromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // From 0xRRGGBB.
  static constexpr Color fromRgb(std::uint32_t rgb) {
    return fromBytes(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
  }
  // The same colour with another alpha.
  constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Component-wise product (a tint applied to a colour).
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

// Parses "#RGB", "#RRGGBB", "#RRGGBBAA" or one of a few colour names (white,
// black, red, green, blue, yellow, orange, purple, grey/gray); false when the
// text is none of these.
bool parseColor(std::string_view text, Color& out);

// "#RRGGBB" (or "#RRGGBBAA" when not opaque).
void formatColor(const Color& color, char (&out)[10]);

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kTransparent{0, 0, 0, 0};

}  // namespace verbora::gfx
