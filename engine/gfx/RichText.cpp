/*
 * Translates a small set of angle-bracket tags into pango markup in a single pass over the text.
 * Every recognised opening tag becomes one span and its name goes on a stack, which decides
 * whether a closing tag counts. Anything not recognised is escaped and shown as typed, so the
 * spans in the result are always balanced.
 */
#include "engine/gfx/RichText.h"

#include "engine/gfx/Color.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace verbora::gfx {
namespace {

// Works byte by byte, which is fine for UTF-8 because the five escaped characters are ASCII and
// never occur inside a longer sequence.
void appendEscaped(std::string& out, char c) {
  switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '\'':
      out += "&apos;";
      break;
    case '"':
      out += "&quot;";
      break;
    default:
      out += c;
  }
}

// Accepts only a complete, finite number above zero: "12px", "0" and "inf" all fail, and the tag
// then stays visible as text.
bool parseNumber(std::string_view text, double& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size() && std::isfinite(out) && out > 0;
}

// One recognised opening tag: its name (to match the closing tag) and the
// pango markup that opens it; the closing markup is always </span>.
struct OpenTag {
  std::string name;
  std::string markup;
};

bool translateOpening(std::string_view tag, const RichTextScale& scale, OpenTag& out) {
  if (tag == "b") {
    out = {"b", "<span weight=\"bold\">"};
    return true;
  }
  if (tag == "i") {
    out = {"i", "<span style=\"italic\">"};
    return true;
  }
  if (tag == "u") {
    out = {"u", "<span underline=\"single\">"};
    return true;
  }
  if (tag == "s") {
    out = {"s", "<span strikethrough=\"true\">"};
    return true;
  }
  auto equals = tag.find('=');
  if (equals == std::string_view::npos) return false;
  std::string_view name = tag.substr(0, equals);
  std::string_view value = tag.substr(equals + 1);
  // Strips one matching pair of quotes; the length check keeps a lone quote from being taken as
  // both ends.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  if (name == "color") {
    Color color;
    if (!parseColor(value, color)) return false;
    char hex[10];
    // Opacity is left out of the colour and written separately on a scale of 0 to 65535, so an
    // alpha of 0.5 becomes 32768.
    formatColor(color.withAlpha(1.0f), hex);
    out = {"color", std::string("<span foreground=\"") + hex + "\""};
    if (color.a < 1.0f) {
      out.markup +=
          " foreground_alpha=\"" + std::to_string(int(std::lround(color.a * 65535))) + "\"";
    }
    out.markup += ">";
    return true;
  }
  if (name == "size") {
    double size = 0;
    if (!value.empty() && value.back() == '%') {
      double percent = 0;
      if (!parseNumber(value.substr(0, value.size() - 1), percent)) return false;
      // Percentages refer to the base size, not to an enclosing size tag: 150% of base 20 at 1024
      // units each is 30720.
      size = scale.baseSize * percent / 100.0;
    } else if (!parseNumber(value, size)) {
      return false;
    }
    long pango = std::lround(size * scale.pangoUnitsPerUnit);
    // Sizes that round to less than one pango unit or exceed 4194304 units are refused.
    if (pango < 1 || pango > 1024L * 4096) return false;
    out = {"size", "<span size=\"" + std::to_string(pango) + "\">"};
    return true;
  }
  return false;
}

}  // namespace

std::string escapePangoMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) appendEscaped(out, c);
  return out;
}

std::string richTextToPangoMarkup(std::string_view text, const RichTextScale& scale) {
  std::string out;
  out.reserve(text.size() + 16);
  std::vector<std::string> open;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '<') {
      auto close = text.find('>', i + 1);
      auto nextOpen = text.find('<', i + 1);
      // Another "<" before the next ">" means this one opens no tag, so in "a < b <i>x</i>" the
      // first is plain text.
      if (close != std::string_view::npos &&
          (nextOpen == std::string_view::npos || close < nextOpen)) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        if (!tag.empty() && tag[0] == '/') {
          std::string_view name = tag.substr(1);
          // Only the innermost open tag can be closed. In "<b><i>x</b>" the closing tag does not
          // match "i", so it is printed and both spans end with the text.
          if (!open.empty() && open.back() == name) {
            out += "</span>";
            open.pop_back();
            i = close + 1;
            continue;
          }
        } else {
          OpenTag opening;
          if (translateOpening(tag, scale, opening)) {
            out += opening.markup;
            open.push_back(std::move(opening.name));
            i = close + 1;
            continue;
          }
        }
      }
    }
    // Only this one character is consumed; the rest of a refused tag is copied by the following
    // rounds.
    appendEscaped(out, c);
    ++i;
  }
  // Closes whatever is still open, as pango rejects unbalanced markup.
  for (std::size_t k = 0; k < open.size(); ++k) out += "</span>";
  return out;
}

// A plain substring search that does not parse the value, so a colour tag that would be shown as
// text counts too.
bool richTextSetsColor(std::string_view text) {
  return text.find("<color=") != std::string_view::npos;
}

}  // namespace verbora::gfx
