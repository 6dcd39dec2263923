#pragma once
// Colours as the drawing code uses them: the engine's one colour type
// (ui::Color, straight RGBA in 0..1), with the text forms rich text and
// diagnostics read and write. Any thread.

#include "engine/ui/Color.h"

#include <string_view>

namespace verbora::gfx {

using ui::Color;

// Parses "#RGB", "#RRGGBB", "#RRGGBBAA" or one of a few colour names (white,
// black, red, green, blue, yellow, orange, purple, grey/gray); false when the
// text is none of these.
bool parseColor(std::string_view text, Color& out);

// "#RRGGBB" (or "#RRGGBBAA" when not opaque).
void formatColor(const Color& color, char (&out)[10]);

inline constexpr Color kWhite = Color::white();
inline constexpr Color kBlack = Color::black();
inline constexpr Color kTransparent = Color::clear();

}  // namespace verbora::gfx
