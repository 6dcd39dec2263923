#pragma once
// Label: text drawn in the node's rect.
//
// With rich text on, the renderer interprets the tags <b>, <i>,
// <color=#RRGGBB> and <size=130%> in the text; the model only carries the
// flag. The font family is a key the renderer resolves to an installed font.
// Model only; main thread only.

#include "engine/ui/Alignment.h"
#include "engine/ui/Visual.h"

#include <string>

namespace verbora::ui {

struct Outline {
  bool enabled = false;
  Color color = Color::black();
  double width = 2.0;
  friend bool operator==(const Outline&, const Outline&) = default;
};

class Label : public Visual {
 public:
  Label() = default;
  explicit Label(std::string text) : m_text(std::move(text)) {}

  const std::string& text() const { return m_text; }
  void setText(std::string text);
  const std::string& fontFamily() const { return m_fontFamily; }
  void setFontFamily(std::string family);
  // In canvas units.
  double fontSize() const { return m_fontSize; }
  void setFontSize(double size);
  Alignment alignment() const { return m_alignment; }
  void setAlignment(Alignment alignment);
  // When false the text stays on one line (and may overflow).
  bool wrap() const { return m_wrap; }
  void setWrap(bool wrap);
  bool richText() const { return m_richText; }
  void setRichText(bool rich);
  bool bold() const { return m_bold; }
  void setBold(bool bold);
  bool italic() const { return m_italic; }
  void setItalic(bool italic);
  const Outline& outline() const { return m_outline; }
  void setOutline(const Outline& outline);
  // When set, the renderer shrinks the font (down to minimum) so the text fits the rect.
  bool shrinkToFit() const { return m_shrinkToFit; }
  double minimumFontSize() const { return m_minimumFontSize; }
  void setShrinkToFit(bool shrink, double minimumFontSize = 10.0);

 private:
  std::string m_text;
  std::string m_fontFamily = "ui";
  double m_fontSize = 40.0;
  Alignment m_alignment = Alignment::middleCenter();
  bool m_wrap = true;
  bool m_richText = false;
  bool m_bold = false;
  bool m_italic = false;
  Outline m_outline;
  bool m_shrinkToFit = false;
  double m_minimumFontSize = 10.0;
};

}  // namespace verbora::ui
