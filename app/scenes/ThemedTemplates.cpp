/*
 * Supplies the templates for a board cell, a hint row and a strip tile. Each template wraps a
 * function that fills in a root node: it attaches the word-search component, then adds child nodes
 * under fixed names together with their images and labels. Parts that show up only during play
 * start out transparent or inactive. The palette is read when that function runs, not when the
 * template is made.
 */
#include "app/scenes/ThemedTemplates.h"

#include "app/scenes/SceneKit.h"
#include "app/theme/Palette.h"
#include "engine/core/Node.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "wordsearch/HintScript.h"
#include "wordsearch/MouseDetect.h"
#include "wordsearch/SetSelectSpelling.h"

namespace verbora::scenes {

using engine::Insets;
using engine::Node;
using engine::Vec2;

namespace {

// The returned reference is to the new child, so callers can add components to it directly or nest
// another stretched node inside it.
Node& stretched(Node& parent, const char* name, Insets insets = {}) {
  Node& node = parent.createChild(name);
  node.stretchToParent(insets);
  return node;
}

// The shadow colour, offset and blur are filled in even when shadow is false; the flag alone tells
// the two kinds of tile apart.
ui::ShapeStyle softTile(double radius, bool shadow) {
  ui::ShapeStyle style;
  style.cornerRadius = radius;
  style.shadow = shadow;
  style.shadowColor = theme::palette().tileShadow;
  style.shadowOffset = {0, -6};
  style.shadowBlur = 10;
  return style;
}

}  // namespace

// The root gets MouseDetect, and the child names come from its constants, so the component and
// this structure share one spelling of each name.
engine::Template themedCellTemplate() {
  return engine::Template("Cell", [](Node& root) {
    root.addComponent<MouseDetect>();
    double inset = MouseDetect::kPieceInset;
    // Only the vertical piece casts the shadow: the horizontal one lies on
    // top of it, and a second shadow would darken the tile's own face.
    bool shadow = true;
    for (const char* name : {MouseDetect::kVerticalPieceName, MouseDetect::kHorizontalPieceName}) {
      Node& piece = stretched(root, name, {inset, inset, inset, inset});
      auto& image = piece.addComponent<ui::Image>();
      // White with zero alpha keeps the piece unseen in a fresh cell; the letter below starts at
      // zero alpha in the same way.
      image.setColor(ui::Color::white().withAlpha(0.0f));
      image.setShape(softTile(26, shadow));
      image.setRaycastTarget(false);
      shadow = false;
    }
    Node& letter = stretched(root, MouseDetect::kSpellingName);
    auto& label = addLabel(letter, "", 78, theme::palette().tileText.withAlpha(0.0f));
    label.setWrap(false);
  });
}

// The size is captured by value because the function runs after this call has returned.
engine::Template themedHintRowTemplate(Vec2 size) {
  return engine::Template("HintRow", [size](Node& root) {
    const theme::Palette& colors = theme::palette();
    root.setSize(size);
    root.addComponent<HintScript>();
    Node& card = stretched(root, "Card", {16, 16, 14, 22});
    auto& cardImage = card.addComponent<ui::Image>();
    cardImage.setColor(colors.hintRow);
    cardImage.setShape(softTile(36, true));
    // The card is decoration and is taken out of pointer hits, as is the found-word image further
    // down. The image of the change button keeps its default, since that node carries the Button.
    cardImage.setRaycastTarget(false);

    auto& hint = addLabel(stretched(root, "HintText", {60, 150, 30, 30}), "", 44, colors.textDark);
    hint.setShrinkToFit(true, 22);

    Node& change = root.createChild("HintChangeBtn");
    change.setAnchors({1, 0.5});
    change.setSize({96, 96});
    change.setAnchoredPosition({-80, 2});
    auto& changeImage = change.addComponent<ui::Image>();
    changeImage.setColor(colors.accent);
    // Half of the 96 side as corner radius makes the button round.
    changeImage.setShape(softTile(48, true));
    change.addComponent<ui::Button>().setPressedScale(0.92);
    addLabel(stretched(change, "Label"), "?", 56, colors.text);

    // The found-word cover is created active but with a transparent image and text, unlike the
    // reward box and the message bubble, which are switched off as whole nodes.
    Node& found = stretched(root, "WordComplateImg", {24, 24, 22, 30});
    auto& foundImage = found.addComponent<ui::Image>();
    foundImage.setColor(ui::Color::white().withAlpha(0.0f));
    foundImage.setShape(softTile(30, false));
    foundImage.setRaycastTarget(false);
    auto& word = addLabel(stretched(found, "WordComplateText"), "", 64, ui::Color::white().withAlpha(0.0f));
    word.setWrap(false);

    Node& box = root.createChild("hiddenObj");
    box.setAnchors({0, 1});
    box.setSize({170, 74});
    box.setAnchoredPosition({110, 0});
    addPanel(box, ui::Color::fromHex(0xFFF3C4), 24);
    Node& amount = box.createChild("rewardAmtTxt");
    amount.setSize({80, 60});
    amount.setAnchoredPosition({30, 4});
    addLabel(amount, "", 38, ui::Color::fromHex(0x7A4E00));
    Node& icon = box.createChild("rewardIcon");
    icon.setSize({54, 54});
    icon.setAnchoredPosition({-44, 4});
    addPicture(icon, "icon:coin");
    Node& progress = box.createChild("progressFill");
    progress.setAnchors({0, 0}, {1, 0});
    progress.setSizeDelta({-24, 8});
    progress.setAnchoredPosition({0, 9});
    auto& bar = addPanel(progress, colors.accent, 4, false);
    bar.setFillMethod(ui::FillMethod::Horizontal);
    // Switched off last, once its amount, icon and progress bar are in place, so a new row starts
    // without the reward box.
    box.setActive(false);

    Node& bubble = root.createChild("msgBoxObj");
    bubble.setAnchors({0, 1});
    bubble.setSize({460, 96});
    bubble.setAnchoredPosition({320, 96});
    addPanel(bubble, colors.textDark, 24);
    auto& text = addLabel(stretched(bubble, "Text", {16, 16, 10, 10}), "Find this word before the time runs out!",
                          30, colors.text, Font::Text);
    text.setShrinkToFit(true, 16);
    bubble.setActive(false);
  });
}

engine::Template themedTileTemplate(Vec2 size) {
  return engine::Template("Tile", [size](Node& root) {
    root.setSize(size);
    auto& image = root.addComponent<ui::Image>();
    image.setColor(theme::palette().tile);
    image.setShape(softTile(22, true));
    image.setRaycastTarget(false);
    root.addComponent<SetSelectSpelling>();
    // The letter scales with the tile: a height of 100 gives a font size of 58.
    addLabel(stretched(root, "Spelling"), "", size.y * 0.58, theme::palette().tileText).setWrap(false);
    auto& animator = root.addComponent<ui::Animator>();
    ui::AnimatorState remove;
    remove.duration = 0.2;
    // Progress runs the scale from full size down to nothing, so halfway through the 0.2 duration
    // the tile is at half size.
    remove.sample = [](Node& node, double progress) { node.setLocalScale(1.0 - progress); };
    // The state is registered under SetSelectSpelling's own constant, so it can be played by that
    // name.
    animator.addState(SetSelectSpelling::kRemoveState, remove);
  });
}

}  // namespace verbora::scenes
