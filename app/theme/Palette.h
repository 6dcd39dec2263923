#pragma once
// The colours of the art kit: a bright, friendly set for the screens, and
// the found-word palette that colours each found word's cells and hint row.
//
// The found-word colours come from the Okabe–Ito set (chosen to stay apart
// for the common colour-vision deficiencies) with a deep indigo, a wine and a
// sand from Paul Tol's muted set, and four more so that a level of 13 words
// (the longest the content has) never repeats a colour; ColorVision.h checks
// that they remain distinct under simulated deuteranopia and protanopia.
// Found words also carry their number (wordsearch/FoundMark.h), so colour
// is never the only way to tell them apart. Values; any thread.

#include "engine/ui/Color.h"

#include <cstddef>
#include <vector>

namespace verbora::theme {

using ui::Color;

struct Palette {
  Color backgroundTop = Color::fromHex(0x6A5AE0);
  Color backgroundBottom = Color::fromHex(0x3DB2FF);
  Color panel = Color::fromHex(0xFFFFFF).withAlpha(0.22f);
  Color panelBorder = Color::fromHex(0xFFFFFF).withAlpha(0.45f);
  Color tile = Color::fromHex(0xFFFFFF);
  Color tileText = Color::fromHex(0x2E2A5A);
  Color tileShadow = Color::fromHex(0x1B1446).withAlpha(0.35f);
  Color accent = Color::fromHex(0xFF8A3D);
  Color accentDark = Color::fromHex(0xE0651A);
  Color coinBar = Color::fromHex(0x2E2A5A).withAlpha(0.55f);
  Color text = Color::fromHex(0xFFFFFF);
  Color textDark = Color::fromHex(0x2E2A5A);
  Color hintRow = Color::fromHex(0xFFFFFF);
  Color positive = Color::fromHex(0x2BB673);
  Color negative = Color::fromHex(0xEF476F);
};

// The screen palette.
const Palette& palette();

// Background colours of the k-th found word (WordColor), at least
// kLongestLevelWords.
inline constexpr std::size_t kLongestLevelWords = 13;
const std::vector<Color>& foundWordColors();
// Letter colours to go with them (TextColor), the same length.
const std::vector<Color>& foundWordTextColors();

}  // namespace verbora::theme
