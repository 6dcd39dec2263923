/*
 * Builds a letter cell from a tile, a background, a letter and a coin, and switches their look by
 * state. The factory makes the child nodes first, then adds the cell component and gives it
 * handles to them. The setters skip a part whose handle is empty, so a cell may lack some of them.
 */
#include "crossword/WordBoardCell.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace verbora::Tessarel {

engine::Node& WordBoardCell::createDefault(engine::Node& parent) {
  return createDefault(parent, Look{});
}

engine::Node& WordBoardCell::createDefault(engine::Node& parent, const Look& look) {
  engine::Node& node = parent.createChild("WordBoardCell");
  node.setSize({look.size, look.size});
  // The blank tile behind every cell, so that empty word cells show.
  auto& tile = node.addComponent<ui::Image>();
  tile.setColor(ui::Color{1, 1, 1, 0.9f});
  tile.setShape({.cornerRadius = 24, .shadow = true});

  engine::Node& background = node.createChild("Background");
  background.stretchToParent();
  auto& backgroundImage = background.addComponent<ui::Image>();
  backgroundImage.setShape({.cornerRadius = 24});
  // The background, letter and coin are kept from taking taps, as the click handler sits on the
  // cell's own node.
  backgroundImage.setRaycastTarget(false);

  engine::Node& letter = node.createChild("Letter");
  letter.stretchToParent();
  auto& label = letter.addComponent<ui::Label>();
  // With the default look this is 200 * 0.6 = 120.
  label.setFontSize(look.letterSize);
  label.setBold(true);
  label.setRaycastTarget(false);

  engine::Node& coin = node.createChild("Coin");
  coin.setAnchors({1, 1});
  coin.setSize({look.coinSize, look.coinSize});
  coin.setAnchoredPosition({-20, -20});
  auto& coinImage = coin.addComponent<ui::Image>();
  coinImage.setColor(ui::Color::fromHex(0xF5C542));
  coinImage.setShape(
      {.cornerRadius = 30, .borderColor = ui::Color::fromHex(0xC9971C), .borderWidth = 4});
  coinImage.setRaycastTarget(false);
  coin.setActive(false);

  auto& cell = node.addComponent<WordBoardCell>();
  cell.letterText = label.handleAs<ui::Label>();
  cell.letterBackground = backgroundImage.handleAs<ui::Image>();
  cell.coinObject = coin.handle();
  cell.normalTextColor = ui::Color::fromHex(0x3A3F58);
  cell.foundTextColor = ui::Color::white();
  // Comes after the handles and colours are set, since it applies them to the parts.
  cell.SetState(State::Blank);
  return node;
}

// Accepts any state, including a return to Blank, which the board's reset relies on; the
// forward-only rule is kept by the caller.
void WordBoardCell::SetState(State state) {
  CurrentState = state;
  if (ui::Image* background = letterBackground.get())
    background->node().setActive(state == State::Found);
  if (ui::Label* letter = letterText.get()) {
    ui::Color colour = state == State::Found ? foundTextColor : normalTextColor;
    // A Blank cell keeps its letter text and hides it through an alpha of 0, so a reveal needs no
    // new text.
    letter->setColor(colour.withAlpha(state == State::Blank ? 0.0f : 1.0f));
  }
  if (engine::Node* coin = coinObject.get()) coin->setActive(HasCoin && state == State::Blank);
}

void WordBoardCell::setLetter(char letter) {
  // Takes a single char, so the letter has to fit in one byte.
  if (ui::Label* label = letterText.get()) label->setText(std::string(1, letter));
}

void WordBoardCell::setBackgroundColor(const ui::Color& colour) {
  if (ui::Image* background = letterBackground.get()) background->setColor(colour);
}

void WordBoardCell::setHasCoin(bool hasCoin) {
  HasCoin = hasCoin;
  // Uses the same condition as SetState, so the badge comes out right whichever of the two is
  // called last.
  if (engine::Node* coin = coinObject.get())
    coin->setActive(HasCoin && CurrentState == State::Blank);
}

void WordBoardCell::onPointerClick(const engine::PointerEventData&) {
  if (OnCellClicked) OnCellClicked(Row, Col);
}

}  // namespace verbora::Tessarel
