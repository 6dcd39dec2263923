/*
 * Makes and dresses nodes for code that builds screens by hand. Some functions position a node or
 * create a child; the others put one Image or Label on a node and return it, so calls nest and the
 * caller can adjust the result further. The components are all switched off as raycast targets, so
 * a caller who wants one to take the pointer must switch it back on.
 */
#include "app/scenes/SceneKit.h"

#include "app/theme/Palette.h"

namespace verbora::scenes {

using engine::Node;
using engine::Vec2;

// With the pivot in the middle, `center` {50, 20} and `size` {100, 40} cover x 0 to 100 and y 0 to
// 40 of the parent.
Node& place(Node& node, Vec2 center, Vec2 size) {
  node.setAnchors({0, 0});
  node.setPivot({0.5, 0.5});
  node.setSizeDelta(size);
  node.setAnchoredPosition(center);
  return node;
}

Node& child(Node& parent, std::string name, Vec2 center, Vec2 size) {
  return place(parent.createChild(std::move(name)), center, size);
}

Node& fill(Node& parent, std::string name) {
  Node& node = parent.createChild(std::move(name));
  node.stretchToParent();
  return node;
}

ui::Image& addPanel(Node& node, const ui::Color& color, double radius, bool shadow) {
  auto& image = node.addComponent<ui::Image>();
  image.setColor(color);
  ui::ShapeStyle style;
  style.cornerRadius = radius;
  style.shadow = shadow;
  style.shadowColor = theme::palette().tileShadow;
  // y points up, so -8 drops the shadow below the panel.
  style.shadowOffset = {0, -8};
  style.shadowBlur = 16;
  image.setShape(style);
  image.setRaycastTarget(false);
  return image;
}

ui::Image& addPicture(Node& node, std::string picture) {
  auto& image = node.addComponent<ui::Image>();
  image.setPicture(std::move(picture));
  image.setDrawMode(ui::DrawMode::PreserveAspect);
  image.setRaycastTarget(false);
  return image;
}

ui::Label& addLabel(Node& node, std::string text, double size, const ui::Color& color, Font font) {
  auto& label = node.addComponent<ui::Label>(std::move(text));
  label.setFontSize(size);
  label.setColor(color);
  label.setFontFamily(font == Font::Display ? "display" : "text");
  label.setBold(font == Font::Display);
  label.setAlignment(ui::Alignment::middleCenter());
  label.setRaycastTarget(false);
  return label;
}

ui::Image& addBackground(Node& node) {
  auto& image = node.addComponent<ui::Image>();
  ui::ShapeStyle style;
  style.gradient = true;
  style.gradientTop = theme::palette().backgroundTop;
  style.gradientBottom = theme::palette().backgroundBottom;
  image.setShape(style);
  image.setRaycastTarget(false);
  return image;
}

}  // namespace verbora::scenes
