/*
 * Decides which visuals can be tinted when compositing and hashes the rest of what shapes their
 * pixels. The two must agree: a colour is left out of rasterHash() exactly when isTintable() is
 * true, and tintOf() then supplies it. A change of tint alone therefore keeps the hash, and
 * TextureCache::refresh() can keep the texture.
 */
#include "engine/gfx/Visual.h"

#include "engine/gfx/RichText.h"

#include <cstring>
#include <string_view>

namespace verbora::gfx {
namespace {

// FNV-1a over the bytes of each field; collisions only cost a stale raster
// if two different descriptions of the same component hash alike.
class Hasher {
 public:
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      m_value ^= p[i];
      m_value *= 1099511628211ull;
    }
  }
  void number(double v) { bytes(&v, sizeof v); }
  void integer(std::uint64_t v) { bytes(&v, sizeof v); }
  void text(std::string_view s) {
    // The length goes first so that neighbouring strings cannot run together: "ab", "c" and "a",
    // "bc" hash different input.
    integer(s.size());
    bytes(s.data(), s.size());
  }
  void color(const Color& c) { bytes(&c, sizeof c); }
  void vec(Vec2 v) {
    number(v.x);
    number(v.y);
  }
  void shadow(const Shadow& s) {
    color(s.color);
    number(s.blur);
    vec(s.offset);
  }
  std::uint64_t value() const { return m_value; }

 private:
  std::uint64_t m_value = 1469598103934665603ull;
};

// A border counts only with both width and alpha above zero, a shadow only with alpha above zero.
bool imageIsSingleColour(const ImageVisual& image) {
  const ShapeStyle& s = image.shape;
  return !s.gradient.enabled && (s.borderWidth <= 0 || s.border.a <= 0) && s.shadow.color.a <= 0;
}

}  // namespace

// Polylines are never tintable, so their colour is part of the hash and their tint is white. Rich
// text is searched for colour tags only when richText is on; otherwise tags are literal
// characters.
bool isTintable(const Visual& visual) {
  if (const auto* text = std::get_if<TextVisual>(&visual)) {
    return text->shadow.color.a <= 0 && (text->outlineWidth <= 0 || text->outline.a <= 0) &&
           !(text->richText && richTextSetsColor(text->text));
  }
  if (const auto* image = std::get_if<ImageVisual>(&visual)) return imageIsSingleColour(*image);
  return false;
}

Color tintOf(const Visual& visual) {
  if (!isTintable(visual)) return kWhite;
  if (const auto* text = std::get_if<TextVisual>(&visual)) return text->color;
  return std::get<ImageVisual>(visual).color;
}

std::uint64_t rasterHash(const Visual& visual) {
  Hasher h;
  // The kind of visual is hashed first, which separates descriptions whose fields happen to match.
  h.integer(visual.index());
  bool tintable = isTintable(visual);
  if (const auto* image = std::get_if<ImageVisual>(&visual)) {
    if (!tintable) h.color(image->color);
    h.text(image->picture);
    h.integer(static_cast<std::uint64_t>(image->mode));
    h.bytes(&image->slice, sizeof image->slice);
    const ShapeStyle& s = image->shape;
    h.number(s.cornerRadius);
    h.integer(s.gradient.enabled);
    // Colours of a disabled gradient are skipped, so editing them does not cause a new raster.
    // Border and shadow values below are hashed even when invisible.
    if (s.gradient.enabled) {
      h.color(s.gradient.top);
      h.color(s.gradient.bottom);
    }
    h.color(s.border);
    h.number(s.borderWidth);
    h.shadow(s.shadow);
  } else if (const auto* text = std::get_if<TextVisual>(&visual)) {
    h.text(text->text);
    h.text(text->fontFamily);
    h.number(text->fontSize);
    // Each flag has its own bit: bold and wrap give 3, bold and richText give 5. A new flag needs
    // the next free bit.
    h.integer(text->bold | (text->wrap << 1) | (text->richText << 2) | (text->shrinkToFit << 3) |
              (text->italic << 4));
    h.number(text->minimumFontSize);
    h.color(text->outline);
    h.number(text->outlineWidth);
    if (!tintable) h.color(text->color);
    // The vertical value takes the low two bits, so pairs stay distinct while it is below 4.
    h.integer(static_cast<std::uint64_t>(text->horizontal) * 4 +
              static_cast<std::uint64_t>(text->vertical));
    h.shadow(text->shadow);
  } else {
    // Handles the last remaining alternative; a kind added to Visual needs its own branch, or
    // std::get throws here.
    const auto& line = std::get<PolylineVisual>(visual);
    h.integer(line.points.size());
    for (Vec2 p : line.points) h.vec(p);
    h.number(line.width);
    h.integer(line.roundEnds);
    h.color(line.color);
  }
  return h.value();
}

}  // namespace verbora::gfx
