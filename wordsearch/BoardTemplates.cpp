/*
 * Builds the node trees for a board's letter cells, clue rows and strip tiles. Each function
 * returns a template whose lambda keeps its own copy of the look, and of the size where there is
 * one, so the caller's arguments need not outlive the call. The lambda fills the root it is given
 * with a behaviour component, named children and their styling. Letters, clues and found words
 * start as empty labels.
 */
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

engine::Template cellTemplate(const CellLook& look) {
  return engine::Template("Cell", [look](Node& root) {
    root.addComponent<MouseDetect>();
    const double inset = MouseDetect::kPieceInset;
    ui::addPanel(ui::stretch(root, MouseDetect::kVerticalPieceName, {inset, inset, inset, inset}),
                 look.verticalPiece);
    ui::addPanel(ui::stretch(root, MouseDetect::kHorizontalPieceName, {inset, inset, inset, inset}),
                 look.horizontalPiece);
    // The captured look is const inside the lambda, so wrapping is turned off on a copy.
    ui::TextLook letter = look.letter;
    letter.wrap = false;
    ui::addLabel(ui::stretch(root, MouseDetect::kSpellingName), "", letter);
  });
}

engine::Template hintRowTemplate(Vec2 size, const HintRowLook& look) {
  return engine::Template("HintRow", [size, look](Node& root) {
    root.setSize(size);
    root.addComponent<HintScript>();
    ui::addPanel(ui::stretch(root, "Card", look.cardInsets), look.card);
    // A long clue shrinks to fit, but not below the look's minimum: with the default look, from 40
    // down to 20.
    ui::addLabel(ui::stretch(root, "HintText", {60, 150, 30, 30}), "", look.clue)
        .setShrinkToFit(true, look.clueMinimumSize);

    Node& change = ui::place(root, "HintChangeBtn", {1, 0.5}, {-80, 2}, {96, 96});
    ui::addPanel(change, look.changeButton);
    change.addComponent<ui::Button>().setPressedScale(0.92);
    ui::addLabel(ui::stretch(change, "Label"), "?", look.changeMark);

    // This display stays active, unlike the reward box and the bubble; the default look hides it
    // by giving panel and word an alpha of 0.
    Node& found = ui::stretch(root, "WordComplateImg", {24, 24, 22, 30});
    ui::addPanel(found, look.found);
    ui::TextLook word = look.foundWord;
    word.wrap = false;
    ui::addLabel(ui::stretch(found, "WordComplateText"), "", word);

    Node& box = ui::place(root, "hiddenObj", {0, 1}, {110, 0}, {170, 74});
    ui::addPanel(box, look.rewardBox);
    ui::addLabel(ui::place(box, "rewardAmtTxt", {0.5, 0.5}, {30, 4}, {80, 60}), "",
                 look.rewardAmount);
    ui::addPicture(ui::place(box, "rewardIcon", {0.5, 0.5}, {-44, 4}, {54, 54}),
                   look.rewardPicture);
    Node& progress = box.createChild("progressFill");
    progress.setAnchors({0, 0}, {1, 0});
    // The bar is anchored across the box's full width, so -24 is a difference: 170 - 24 leaves it
    // 146 wide.
    progress.setSizeDelta({-24, 8});
    progress.setAnchoredPosition({0, 9});
    ui::addPanel(progress, look.rewardCountdown).setFillMethod(ui::FillMethod::Horizontal);
    // The box starts hidden with its children already built, so showing it takes only activating
    // this one node.
    box.setActive(false);

    Node& bubble = ui::place(root, "msgBoxObj", {0, 1}, {450, 0}, {460, 74});
    ui::addPanel(bubble, look.bubble);
    ui::addLabel(ui::stretch(bubble, "Text", {16, 16, 10, 10}),
                 "Find this word before the time runs out!", look.bubbleText)
        .setShrinkToFit(true, 16);
    bubble.setActive(false);
  });
}

engine::Template tileTemplate(Vec2 size, const TileLook& look) {
  return engine::Template("Tile", [size, look](Node& root) {
    root.setSize(size);
    ui::addPanel(root, look.face);
    root.addComponent<SetSelectSpelling>();
    ui::TextLook letter = look.letter;
    // The size set in the look's letter is overwritten here: a tile 100 high with a share of 0.55
    // gets a letter of size 55.
    letter.size = size.y * look.letterHeight;
    ui::addLabel(ui::stretch(root, "Spelling"), "", letter);
    auto& animator = root.addComponent<ui::Animator>();
    ui::AnimatorState remove;
    remove.duration = 0.2;
    // Scale runs from 1 to 0 as progress runs from 0 to 1, so a quarter of the way the tile is at
    // 0.75. Only the scale changes: the letter stays on the label and the node stays in the tree,
    // so code that plays this state must handle both itself.
    remove.sample = [](Node& node, double progress) { node.setLocalScale(1.0 - progress); };
    animator.addState(SetSelectSpelling::kRemoveState, remove);
  });
}

}  // namespace verbora::BoardTemplates
