/*
 * Changes the colour and bumps the version only for a different colour, sparing needless redraws.
 */
#include "engine/ui/Visual.h"

namespace verbora::ui {

Visual::Visual() { setFrameCalls(FrameCalls::None); }

void Visual::setColor(const Color& color) {
  if (color == m_color) return;
  m_color = color;
  bumpVersion();
}

void Visual::setAlpha(float alpha) { setColor(m_color.withAlpha(alpha)); }

}  // namespace verbora::ui
