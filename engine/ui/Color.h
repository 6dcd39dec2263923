#pragma once
// An RGBA colour with float channels in 0..1 (not premultiplied): the one
// colour type of the engine, used by the widgets and by the drawing code
// (engine/gfx) alike. Any thread.

#include <cstdint>
#include <string_view>

namespace verbora::ui {

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  // The colour with another alpha.
  constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
  friend constexpr bool operator==(const Color&, const Color&) = default;

  // From 0xRRGGBB (opaque) or, with fromHexAlpha, 0xRRGGBBAA.
  static constexpr Color fromHex(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f,
            1.0f};
  }
  static constexpr Color fromHexAlpha(std::uint32_t rgba) {
    return {((rgba >> 24) & 0xff) / 255.0f, ((rgba >> 16) & 0xff) / 255.0f,
            ((rgba >> 8) & 0xff) / 255.0f, (rgba & 0xff) / 255.0f};
  }
  // From 0..255 components.
  static constexpr Color fromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // Component-wise product (a tint applied to a colour).
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Parses "#RRGGBB" or "#RRGGBBAA" (the '#' optional); false on bad text.
  // (Rich text accepts more forms: gfx::parseColor.)
  static bool parse(std::string_view text, Color& out);

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Channel-wise interpolation, t unclamped.
constexpr Color lerp(const Color& a, const Color& b, double t) {
  auto mix = [t](float x, float y) { return static_cast<float>(x + (y - x) * t); };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

}  // namespace verbora::ui
