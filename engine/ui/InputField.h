#pragma once
// InputField: an editable single-line text.
//
// A click gives it keyboard focus (through the PointerRouter); typed text and
// keys then edit it: Backspace/Delete remove the last character, Enter or
// focus loss end the edit. A character limit (0 = none, counted in UTF-8
// code points) and a content type filter what is accepted. When given a text
// Label and a placeholder node, it keeps the label's text in step and shows
// the placeholder only while the text is empty. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/PointerEvents.h"

#include <string>

namespace verbora::ui {

class Label;

enum class ContentType { Standard, IntegerNumber, Alphanumeric };

class InputField : public engine::Component,
                   public engine::PointerClickHandler,
                   public engine::TextInputHandler {
 public:
  InputField();

  const std::string& text() const { return m_text; }
  // Replaces the text (limited and filtered) and raises onValueChanged if it changed.
  void setText(std::string text);
  // The same without raising onValueChanged.
  void setTextWithoutNotify(std::string text);
  const std::string& placeholder() const { return m_placeholder; }
  void setPlaceholder(std::string text);
  int characterLimit() const { return m_limit; }
  void setCharacterLimit(int limit);
  ContentType contentType() const { return m_contentType; }
  void setContentType(ContentType type) { m_contentType = type; }
  bool interactable() const { return m_interactable; }
  void setInteractable(bool interactable) { m_interactable = interactable; }

  // Label kept showing the text; node shown while the text is empty.
  void setTextLabel(Label& label);
  void setPlaceholderNode(engine::Node& node);

  bool isFocused() const { return m_focused; }
  // Takes / gives up keyboard focus.
  void activate();
  void deactivate();

  engine::Event<const std::string&>& onValueChanged() { return m_onValueChanged; }
  // Raised with the text when editing ends (Enter or focus lost).
  engine::Event<const std::string&>& onEndEdit() { return m_onEndEdit; }

  void onPointerClick(const engine::PointerEventData& event) override;
  void onTextInput(const std::string& text) override;
  void onKey(engine::Key key) override;
  void onFocusLost() override;

 protected:
  void onDisable() override;

 private:
  std::string filtered(const std::string& text) const;
  void refreshView();

  std::string m_text;
  std::string m_placeholder;
  int m_limit = 0;
  ContentType m_contentType = ContentType::Standard;
  bool m_interactable = true;
  bool m_focused = false;
  engine::ComponentHandle<Label> m_label;
  engine::NodeHandle m_placeholderNode;
  engine::Event<const std::string&> m_onValueChanged;
  engine::Event<const std::string&> m_onEndEdit;
};

}  // namespace verbora::ui
