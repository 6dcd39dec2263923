/*
 * Builds nodes and dresses them with labels, images and buttons from plain look structs. place()
 * and stretch() create the child, and the add functions then put components on it and return them
 * for further changes. A click action is owned by a small component on the button's node, so it
 * needs no owner elsewhere.
 */
#include "engine/ui/SceneKit.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace verbora::ui {

using engine::Node;
using engine::Vec2;

namespace {

// Holds one click subscription for as long as its node lives. A component
// rather than a capture elsewhere so that destroying the node (or the whole
// screen) ends the subscription with it.
class ClickBinding : public engine::Component {
 public:
  // The subscription captures this and calls the stored action, which ties the callback to the
  // component's own lifetime.
  ClickBinding(Button& button, std::function<void()> action) : m_action(std::move(action)) {
    setFrameCalls(FrameCalls::None);
    m_click = button.onClick().subscribe([this] {
      // Calling an empty std::function throws, so a button built without an action must be caught
      // here.
      if (m_action) m_action();
    });
  }

 private:
  std::function<void()> m_action;
  // Declared after m_action, so it is destroyed first and the subscription ends while the action
  // still exists.
  engine::Subscription m_click;
};

}  // namespace

Node& place(Node& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
  Node& node = parent.createChild(std::move(name));
  node.setAnchors(anchor);
  node.setSize(size);
  node.setAnchoredPosition(position);
  return node;
}

Node& stretch(Node& parent, std::string name, const engine::Insets& insets) {
  Node& node = parent.createChild(std::move(name));
  node.stretchToParent(insets);
  return node;
}

Label& addLabel(Node& node, std::string text, const TextLook& look) {
  auto& label = node.addComponent<Label>(std::move(text));
  label.setFontSize(look.size);
  label.setColor(look.color);
  label.setFontFamily(look.font);
  label.setBold(look.bold);
  label.setAlignment(look.alignment);
  label.setWrap(look.wrap);
  // Text often lies over a button's face; as no pointer target it leaves the hit to what is
  // beneath.
  label.setRaycastTarget(false);
  return label;
}

Image& addPicture(Node& node, std::string picture, const Color& tint) {
  auto& image = node.addComponent<Image>();
  image.setPicture(std::move(picture));
  image.setDrawMode(DrawMode::PreserveAspect);
  image.setColor(tint);
  image.setRaycastTarget(false);
  return image;
}

Image& addPanel(Node& node, const PanelLook& look) {
  auto& image = node.addComponent<Image>();
  // An empty name means the panel is drawn from its shape, so the image's picture is left at its
  // default.
  if (!look.picture.empty()) image.setPicture(look.picture);
  image.setColor(look.color);
  image.setShape(look.shape);
  image.setRaycastTarget(look.raycastTarget);
  return image;
}

Button& addButton(Node& node, std::function<void()> onClick, double pressedScale) {
  // Reuses a Button already on the node, though its pressed scale is overwritten. The click
  // binding is added anew on each call and does not replace an earlier one.
  auto* button = node.getComponent<Button>();
  if (!button) button = &node.addComponent<Button>();
  button->setPressedScale(pressedScale);
  node.addComponent<ClickBinding>(*button, std::move(onClick));
  return *button;
}

void setShown(const engine::NodeHandle& node, bool shown) {
  if (engine::Node* target = node.get()) target->setActive(shown);
}

}  // namespace verbora::ui
