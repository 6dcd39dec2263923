#pragma once
// Rich-text tags of labels, translated to pango markup.
//
// Labels may carry a small tag language: <b>…</b>, <i>…</i>, <u>…</u>,
// <s>…</s>, <color=#RRGGBB>…</color> (also #RGB, #RRGGBBAA and a few
// names), <size=130%>…</size> (relative to the label's size) and <size=40>…
// </size> (absolute, in the label's units). Everything else is text: an
// unknown or malformed tag, a closing tag with nothing open, '&', '<' and '>'
// are escaped, so no input can inject pango markup or break the layout. Tags
// still open at the end are closed. Pure functions; any thread.

#include <string>
#include <string_view>

namespace verbora::gfx {

struct RichTextScale {
  // The label's font size, in its own units.
  double baseSize = 40.0;
  // Pango size units (1024ths of a point) per label unit, with the
  // rasteriser's point-equals-pixel resolution: 1024 x pixels per unit.
  double pangoUnitsPerUnit = 1024.0;
};

// Translates tagged text to pango markup.
std::string richTextToPangoMarkup(std::string_view text, const RichTextScale& scale = {});

// Escapes text so that pango shows it literally.
std::string escapePangoMarkup(std::string_view text);

// True when the text contains a tag that sets a colour (a label without one
// is rasterised in white and tinted when composited).
bool richTextSetsColor(std::string_view text);

}  // namespace verbora::gfx
