/*
 * Property setters of a text element, which store a value through one helper and bump the version
 * just when it differs, so setting the same value again costs no redraw.
 */
#include "engine/ui/Label.h"

namespace verbora::ui {

namespace {
template <class T>
bool assign(T& field, T value) {
  // Compares before moving, so an equal value leaves the field untouched and the caller skips its
  // version bump.
  if (field == value) return false;
  field = std::move(value);
  return true;
}
}  // namespace

void Label::setText(std::string text) {
  if (assign(m_text, std::move(text))) bumpVersion();
}
void Label::setFontFamily(std::string family) {
  if (assign(m_fontFamily, std::move(family))) bumpVersion();
}
void Label::setFontSize(double size) {
  if (assign(m_fontSize, size)) bumpVersion();
}
void Label::setAlignment(Alignment alignment) {
  if (assign(m_alignment, alignment)) bumpVersion();
}
void Label::setWrap(bool wrap) {
  if (assign(m_wrap, wrap)) bumpVersion();
}
void Label::setRichText(bool rich) {
  if (assign(m_richText, rich)) bumpVersion();
}
void Label::setBold(bool bold) {
  if (assign(m_bold, bold)) bumpVersion();
}
void Label::setItalic(bool italic) {
  if (assign(m_italic, italic)) bumpVersion();
}
void Label::setOutline(const Outline& outline) {
  if (assign(m_outline, outline)) bumpVersion();
}
void Label::setShrinkToFit(bool shrink, double minimumFontSize) {
  // Both fields are assigned before the test; joined in one || expression, a changed flag would
  // skip storing the minimum.
  bool a = assign(m_shrinkToFit, shrink);
  bool b = assign(m_minimumFontSize, minimumFontSize);
  if (a || b) bumpVersion();
}

}  // namespace verbora::ui
