#pragma once
// WordBoardCell: one letter cell of a crossword board — its letter, the
// background shown once the word is found and an optional coin badge. Its
// state only moves forward (Blank -> Hint -> Found, or Blank -> Found); the
// board enforces that. A tap reports (Row, Col) through OnCellClicked.
//
// Lives on the cell's node, made by a cell factory (createDefault gives the
// plain look); the view handles name children of that node. Main thread
// only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/PointerEvents.h"
#include "engine/ui/Color.h"

#include <functional>

namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora::Tessarel {

class WordBoardCell : public engine::Component, public engine::PointerClickHandler {
 public:
  enum class State { Blank = 0, Hint = 1, Found = 2 };

  // Side of the default cell, in canvas units.
  static constexpr double kDefaultSize = 200.0;
  // The default cell's sizes: its side, its letter and its coin badge.
  struct Look {
    double size = kDefaultSize;
    double letterSize = kDefaultSize * 0.6;
    double coinSize = 60;
  };
  // Makes a cell node with the default look under `parent`.
  static engine::Node& createDefault(engine::Node& parent, const Look& look);
  static engine::Node& createDefault(engine::Node& parent);

  // Applies the state's look: background only when Found, letter coloured
  // (transparent when Blank), coin badge hidden once revealed.
  void SetState(State state);

  // Sets the letter shown.
  void setLetter(char letter);
  // Sets the background's colour (the pack colour).
  void setBackgroundColor(const ui::Color& colour);
  // Shows the coin badge when the cell carries a coin and is Blank.
  void setHasCoin(bool hasCoin);

  engine::ComponentHandle<ui::Label> letterText;
  engine::ComponentHandle<ui::Image> letterBackground;
  engine::NodeHandle coinObject;
  ui::Color normalTextColor = ui::Color::white();
  ui::Color foundTextColor = ui::Color::white();
  int Row = 0;
  int Col = 0;
  bool HasCoin = false;
  State CurrentState = State::Blank;
  std::function<void(int, int)> OnCellClicked;

  void onPointerClick(const engine::PointerEventData& event) override;
};

}  // namespace verbora::Tessarel
