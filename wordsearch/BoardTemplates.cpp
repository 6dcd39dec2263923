#include "wordsearch/BoardTemplates.h"

#include "engine/core/Node.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "wordsearch/HintScript.h"
#include "wordsearch/MouseDetect.h"
#include "wordsearch/SetSelectSpelling.h"

namespace verbora::BoardTemplates {

using engine::Insets;
using engine::Node;
using engine::Vec2;

namespace {

ui::Image& addPanel(Node& node, ui::Color color, double radius, bool raycast) {
  auto& image = node.addComponent<ui::Image>();
  image.setColor(color);
  ui::ShapeStyle shape;
  shape.cornerRadius = radius;
  image.setShape(shape);
  image.setRaycastTarget(raycast);
  return image;
}

ui::Label& addText(Node& node, const std::string& text, double size, ui::Color color) {
  auto& label = node.addComponent<ui::Label>(text);
  label.setFontSize(size);
  label.setColor(color);
  label.setBold(true);
  label.setRaycastTarget(false);
  return label;
}

Node& stretchedChild(Node& parent, const char* name, Insets insets = {}) {
  Node& child = parent.createChild(name);
  child.stretchToParent(insets);
  return child;
}

}  // namespace

engine::Template cellTemplate() {
  return engine::Template("Cell", [](Node& root) {
    root.addComponent<MouseDetect>();
    const Insets inset{MouseDetect::kPieceInset, MouseDetect::kPieceInset, MouseDetect::kPieceInset,
                       MouseDetect::kPieceInset};
    for (const char* name : {MouseDetect::kVerticalPieceName, MouseDetect::kHorizontalPieceName}) {
      Node& piece = stretchedChild(root, name, inset);
      addPanel(piece, ui::Color::white().withAlpha(0.0f), 18, false);
    }
    Node& letter = stretchedChild(root, MouseDetect::kSpellingName);
    ui::Label& label = addText(letter, "", 64, ui::Color::black().withAlpha(0.0f));
    label.setWrap(false);
  });
}

engine::Template hintRowTemplate(Vec2 size) {
  return engine::Template("HintRow", [size](Node& root) {
    root.setSize(size);
    root.addComponent<HintScript>();
    addPanel(root, ui::Color::fromHex(0xF4F1EA), 28, false);
    Node& text = stretchedChild(root, "HintText", {30, 120, 20, 20});
    addText(text, "", 40, ui::Color::fromHex(0x333333)).setShrinkToFit(true, 20);

    Node& change = root.createChild("HintChangeBtn");
    change.setAnchors({1, 0.5});
    change.setSize({90, 90});
    change.setAnchoredPosition({-60, 0});
    addPanel(change, ui::Color::fromHex(0x56B4E9), 45, true);
    change.addComponent<ui::Button>().setPressedScale(0.95);
    addText(stretchedChild(change, "Label"), "?", 44, ui::Color::white());

    Node& found = stretchedChild(root, "WordComplateImg", {8, 8, 8, 8});
    addPanel(found, ui::Color::white().withAlpha(0.0f), 24, false);
    addText(stretchedChild(found, "WordComplateText"), "", 56, ui::Color::white().withAlpha(0.0f));

    Node& box = root.createChild("hiddenObj");
    box.setAnchors({0, 1});
    box.setSize({150, 70});
    box.setAnchoredPosition({90, 10});
    addPanel(box, ui::Color::fromHex(0xFFF3C4), 20, false);
    Node& amount = box.createChild("rewardAmtTxt");
    amount.setSize({70, 60});
    amount.setAnchoredPosition({30, 0});
    addText(amount, "", 36, ui::Color::fromHex(0x7A4E00));
    Node& icon = box.createChild("rewardIcon");
    icon.setSize({50, 50});
    icon.setAnchoredPosition({-40, 0});
    addPanel(icon, ui::Color::white(), 0, false).setDrawMode(ui::DrawMode::PreserveAspect);
    Node& fill = box.createChild("progressFill");
    fill.setAnchors({0, 0}, {1, 0});
    fill.setSizeDelta({-20, 8});
    fill.setAnchoredPosition({0, 8});
    ui::Image& bar = addPanel(fill, ui::Color::fromHex(0xE69F00), 4, false);
    bar.setFillMethod(ui::FillMethod::Horizontal);
    box.setActive(false);

    Node& bubble = root.createChild("msgBoxObj");
    bubble.setAnchors({0, 1});
    bubble.setSize({420, 90});
    bubble.setAnchoredPosition({300, 90});
    addPanel(bubble, ui::Color::fromHex(0x333333), 20, false);
    addText(stretchedChild(bubble, "Text", {12, 12, 8, 8}), "Find this word before the time runs out!", 28,
            ui::Color::white())
        .setShrinkToFit(true, 16);
    bubble.setActive(false);
  });
}

engine::Template tileTemplate(Vec2 size) {
  return engine::Template("Tile", [size](Node& root) {
    root.setSize(size);
    addPanel(root, ui::Color::fromHex(0xFFFFFF), 16, false);
    root.addComponent<SetSelectSpelling>();
    addText(stretchedChild(root, "Spelling"), "", size.y * 0.55, ui::Color::fromHex(0x333333));
    auto& animator = root.addComponent<ui::Animator>();
    ui::AnimatorState remove;
    remove.duration = 0.2;
    remove.sample = [](Node& node, double progress) { node.setLocalScale(1.0 - progress); };
    animator.addState(SetSelectSpelling::kRemoveState, remove);
  });
}

}  // namespace verbora::BoardTemplates
