/*
 * Edits a single line of UTF-8 text at its end while the field has keyboard focus. Typed text and
 * deletions build a whole new string and pass it to setText, which filters it, updates the view
 * and raises the change event. Focus starts in activate and ends in onFocusLost, which deactivate
 * reaches through the router or directly.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Label.h"

namespace verbora::ui {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts the characters,
// so the two bytes C3 A9 count as one.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t codePoints(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += isContinuation(c) ? 0 : 1;
  return n;
}

// Drops the last code point.
void popCodePoint(std::string& s) {
  while (!s.empty() && isContinuation(static_cast<unsigned char>(s.back()))) s.pop_back();
  // Removes the lead byte once its continuation bytes are gone, so a character is never left cut
  // in half.
  if (!s.empty()) s.pop_back();
}

}  // namespace

InputField::InputField() { setFrameCalls(FrameCalls::None); }

std::string InputField::filtered(const std::string& text) const {
  std::string out;
  out.reserve(text.size());
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t len = c < 0x80           ? 1
                      : (c >> 5) == 0x6  ? 2
                      : (c >> 4) == 0xE  ? 3
                      : (c >> 3) == 0x1E ? 4
                                         : 1;
    // A sequence cut off at the end of the text is dropped whole.
    if (i + len > text.size()) break;
    bool accept = true;
    if (m_contentType == ContentType::IntegerNumber) accept = len == 1 && c >= '0' && c <= '9';
    if (m_contentType == ContentType::Alphanumeric) {
      accept =
          len == 1 && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    }
    // Line breaks never enter a single-line field.
    if (c == '\n' || c == '\r') accept = false;
    if (accept) {
      // Rejected characters do not use up the limit: "1a2b34" as IntegerNumber with a limit of 3
      // gives "123".
      if (m_limit > 0 && count >= static_cast<std::size_t>(m_limit)) break;
      out.append(text, i, len);
      ++count;
    }
    i += len;
  }
  return out;
}

void InputField::setText(std::string text) {
  std::string clean = filtered(text);
  // Typing into a full field ends here, since the filter cuts the text back to what it was, and no
  // event is raised.
  if (clean == m_text) return;
  m_text = std::move(clean);
  refreshView();
  m_onValueChanged.raise(m_text);
}

void InputField::setTextWithoutNotify(std::string text) {
  m_text = filtered(text);
  refreshView();
}

void InputField::setPlaceholder(std::string text) {
  m_placeholder = std::move(text);
  refreshView();
}

void InputField::setCharacterLimit(int limit) {
  m_limit = limit < 0 ? 0 : limit;
  // Passing the current text through setText trims it to the new limit and raises onValueChanged.
  if (m_limit > 0 && codePoints(m_text) > static_cast<std::size_t>(m_limit)) setText(m_text);
}

void InputField::setTextLabel(Label& label) {
  m_label = label.handleAs<Label>();
  refreshView();
}

void InputField::setPlaceholderNode(engine::Node& node) {
  m_placeholderNode = node.handle();
  refreshView();
}

void InputField::refreshView() {
  // Label and placeholder are both optional, and are looked up through their handles on every
  // refresh.
  if (Label* label = m_label.get()) label->setText(m_text);
  if (engine::Node* placeholder = m_placeholderNode.get()) placeholder->setActive(m_text.empty());
}

void InputField::activate() {
  if (!m_interactable || !isActiveAndEnabled()) return;
  m_focused = true;
  engine().pointer().setFocus(this);
}

void InputField::deactivate() {
  if (!m_focused) return;
  // The router calls onFocusLost, which ends the edit.
  if (engine().pointer().focus() == this)
    engine().pointer().clearFocus();
  else
    onFocusLost();
}

void InputField::onPointerClick(const engine::PointerEventData&) { activate(); }

void InputField::onTextInput(const std::string& text) {
  if (!m_focused || !m_interactable) return;
  setText(m_text + text);
}

void InputField::onKey(engine::Key key) {
  if (!m_focused) return;
  switch (key) {
    case engine::Key::Backspace:
    case engine::Key::Delete: {
      if (m_text.empty()) return;
      std::string shorter = m_text;
      popCodePoint(shorter);
      setText(std::move(shorter));
      break;
    }
    // Both keys keep the typed text; Escape does not restore the earlier one.
    case engine::Key::Enter:
    case engine::Key::Escape:
      deactivate();
      break;
    default:
      break;
  }
}

void InputField::onFocusLost() {
  if (!m_focused) return;
  // Cleared before the event, so a handler that calls deactivate returns at once and onEndEdit is
  // raised once per edit.
  m_focused = false;
  m_onEndEdit.raise(m_text);
}

// Disabling the field in the middle of an edit ends it like a loss of focus, onEndEdit included.
void InputField::onDisable() { deactivate(); }

}  // namespace verbora::ui
