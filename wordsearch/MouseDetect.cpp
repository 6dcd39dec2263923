/*
 * One letter cell of the word grid, which turns pointer events into a trail of joined cells. A
 * press starts the trail, entering a cell extends it or cuts it back through selectBoxOrNot, and a
 * release hands it to the board's CurrectWord. The cells share the trail through GameManager:
 * CurrentWordObj lists it, LastCell is where the next joint starts, clickable marks a touch in
 * progress and PointerOut locks the trail after an invalid move. Each cell draws its part with a
 * vertical and a horizontal piece that can stretch over the gap to a neighbour.
 */
#include "wordsearch/MouseDetect.h"

#include "core/DataController.h"
#include "engine/core/Node.h"
#include "engine/core/NodeTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetTweens.h"
#include "services/Vibration.h"
#include "wordsearch/GameActivityPort.h"
#include "wordsearch/GameManager.h"

#include <algorithm>

namespace verbora {

using engine::Node;
using engine::Vec2;

namespace {
constexpr double kPieceFadeSeconds = 0.5;
constexpr double kLetterFadeSeconds = 1.0;

bool contains(const std::vector<CellPosition>& positions, CellPosition p) {
  return std::find(positions.begin(), positions.end(), p) != positions.end();
}
}  // namespace

// Looks up only the parts not set yet, so handles assigned beforehand are kept. An image is bound
// together with its piece's node: if the node was already set, its image must be set too.
void MouseDetect::bindParts() {
  Node& self = node();
  if (!BgImgTransformVertical) {
    if (Node* n = self.findDirectChild(kVerticalPieceName)) {
      BgImgTransformVertical = n->handle();
      if (auto* image = n->getComponent<ui::Image>()) BgImgVertical = image->handleAs<ui::Image>();
    }
  }
  if (!BgImgTransformHorizontal) {
    if (Node* n = self.findDirectChild(kHorizontalPieceName)) {
      BgImgTransformHorizontal = n->handle();
      if (auto* image = n->getComponent<ui::Image>())
        BgImgHorizontal = image->handleAs<ui::Image>();
    }
  }
  if (!Spelling) {
    if (Node* n = self.findDirectChild(kSpellingName)) {
      if (auto* label = n->getComponent<ui::Label>()) Spelling = label->handleAs<ui::Label>();
    }
  }
}

// Runs once, whether called directly or by start. The node's name, row and col must be set before,
// because the letter shown and the neighbour positions are taken from them here.
void MouseDetect::initialise() {
  if (m_initialised) return;
  m_initialised = true;
  bindParts();
  BoxSelected = false;
  LastWord = false;
  if (ui::Label* label = Spelling.get()) {
    label->setText(node().name());
    engine::tween::fade(*label, 1.0, kLetterFadeSeconds);
  }
  if (ui::Image* vertical = BgImgVertical.get())
    engine::tween::fade(*vertical, 1.0, kPieceFadeSeconds);
  if (ui::Image* horizontal = BgImgHorizontal.get()) {
    engine::tween::fade(*horizontal, 1.0, kPieceFadeSeconds);
  }
  if (Node* n = BgImgTransformVertical.get()) OrgiPosVertical = n->localPosition();
  if (Node* n = BgImgTransformHorizontal.get()) OrgiPosHorizontal = n->localPosition();
  if (std::optional<engine::Rect> box = hitRect()) {
    boxCollider2DVetical = *box;
    boxCollider2DHorizontal = *box;
  }
  // Neighbours in the order up, right, down, left: for row 2, column 3 they are (1,3), (2,4),
  // (3,3) and (2,2). Cells at the grid's edge also list positions outside it, such as row -1.
  siblingPositions = {{row - 1, col}, {row, col + 1}, {row + 1, col}, {row, col - 1}};
}

void MouseDetect::start() { initialise(); }

const std::string& MouseDetect::letter() const { return node().name(); }

std::optional<engine::Rect> MouseDetect::hitRect() const {
  // The plain piece's size plus the growth, centred on the cell: computed
  // from the cell's current rect so it follows the grid's cell size.
  engine::Rect cell = node().rect();
  Vec2 size{cell.width - 2 * kPieceInset + kColliderGrowth,
            cell.height - 2 * kPieceInset + kColliderGrowth};
  // A cell smaller than its insets would give a negative size; it becomes an empty rectangle at
  // the cell's centre.
  if (size.x < 0) size.x = 0;
  if (size.y < 0) size.y = 0;
  Vec2 center = cell.center();
  return engine::Rect{center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
}

// A found cell keeps out of the trail even if BoxSelected is still set.
bool MouseDetect::isInTrail() const { return BoxSelected && !WordCorrect; }

// ---- Pieces ---------------------------------------------------------------------

Node* MouseDetect::pieceNode(Piece which) const {
  return which == Piece::Vertical ? BgImgTransformVertical.get() : BgImgTransformHorizontal.get();
}

ui::Image* MouseDetect::piece(Piece which) const {
  return which == Piece::Vertical ? BgImgVertical.get() : BgImgHorizontal.get();
}

// The anchors span the whole cell, so the offsets act as margins. A joined horizontal piece runs
// past the right edge and a joined vertical one past the bottom edge, by kJointReach.
void MouseDetect::setPieceStretch(Piece which, Stretch stretch) {
  Node* n = pieceNode(which);
  if (!n) return;
  n->setAnchors({0, 0}, {1, 1});
  if (stretch == Stretch::Plain) {
    n->setPivot({0.5, 0.5});
    n->setOffsetMin({kPieceInset, kPieceInset});
    n->setOffsetMax({-kPieceInset, -kPieceInset});
  } else if (which == Piece::Horizontal) {
    n->setPivot({0, 0.5});
    n->setOffsetMin({kPieceInset, kPieceInset});
    n->setOffsetMax({kJointReach, -kPieceInset});
  } else {
    n->setPivot({0.5, 1});
    n->setOffsetMin({kPieceInset, -kJointReach});
    n->setOffsetMax({-kPieceInset, -kPieceInset});
  }
}

// The pivot doubles as the record of the stretch: only Plain uses the centre, so a new pivot in
// setPieceStretch must keep that difference. A missing piece counts as plain.
bool MouseDetect::isPiecePlain(Piece which) const {
  Node* n = pieceNode(which);
  return !n || n->pivot() == Vec2{0.5, 0.5};
}

void MouseDetect::setPieceVisible(Piece which, bool visible) {
  if (Node* n = pieceNode(which)) n->setActive(visible);
}

bool MouseDetect::isPieceVisible(Piece which) const {
  Node* n = pieceNode(which);
  return n && n->activeSelf();
}

// An index outside SetImg is ignored and the piece keeps its picture.
void MouseDetect::setPiecePicture(Piece which, int setImgIndex) {
  ui::Image* image = piece(which);
  if (!image || setImgIndex < 0 || static_cast<std::size_t>(setImgIndex) >= SetImg.size()) return;
  image->setPicture(SetImg[static_cast<std::size_t>(setImgIndex)]);
}

std::string MouseDetect::piecePicture(Piece which) const {
  ui::Image* image = piece(which);
  return image ? image->picture() : std::string();
}

void MouseDetect::setPieceColor(Piece which, const ui::Color& color) {
  if (ui::Image* image = piece(which)) image->setColor(color);
}

void MouseDetect::setPiecesColor(const ui::Color& color) {
  setPieceColor(Piece::Vertical, color);
  setPieceColor(Piece::Horizontal, color);
}

void MouseDetect::setLetterColor(const ui::Color& color) {
  if (ui::Label* label = Spelling.get()) label->setColor(color);
}

// ---- Trail steps --------------------------------------------------------------------

void MouseDetect::selectBoxOrNot() {
  GameManager* game = board.get();
  if (!game) return;
  // A cell already in the trail means the finger went back, so the trail is cut to it instead of
  // the cell being added twice.
  if (isInTrail()) {
    cutBackTo(*game);
  } else {
    addToTrail(*game);
  }
}

void MouseDetect::addToTrail(GameManager& game) {
  // A cell that rejoins the trail while its wrong-attempt shake still runs
  // must not be moved back by the shake's end after it has been joined.
  stopShake();
  MouseDetect* last = game.LastCell.get();
  BoxSelected = true;
  game.PointerOut = false;
  game.CurrentCell = handleAs<MouseDetect>();
  game.playTouchParticles();
  game.CountCell += 1;
  // The cell remembers its place in the trail; cutBackTo later passes this number to the board to
  // say where to cut.
  CurrentNumber = game.CountCell;
  setPiecesColor(game.trailColor());
  setLetterColor(ui::Color::white());
  game.CurrentWordObj.push_back(handleAs<MouseDetect>());
  game.PreviousSelectedCell();
  game.GenrateGridinUpperSide(letter(), AllOverNumber);
  // On the first cell of a trail onPointerDown has made LastCell this very cell, so no joint is
  // drawn.
  if (last && last != this) drawJoint(game, *last);
  Vibration::Vibrate(GameManager::kVibrateMilliseconds);
}

// Draws the joint from last to this cell and notes in last.ExitWay which way the trail left it.
// Moving right or down stretches a piece of last; moving left or up stretches one of this cell.
// Diagonal pairs match no branch, which is why onPointerEnter inserts a corner first.
void MouseDetect::drawJoint(GameManager&, MouseDetect& last) {
  // The piece that bridges the gap always belongs to the upper or left cell
  // of the pair, so the lower or right cell is drawn over its end.
  if (row == last.row && col > last.col) {
    last.ExitWay = "Right";
    last.setPieceStretch(Piece::Horizontal, Stretch::Joined);
    setPiecePicture(Piece::Horizontal, 2);
    setPieceVisible(Piece::Vertical, false);
    // A vertical piece that is not plain is a joint to another cell and must stay visible.
    if (last.isPiecePlain(Piece::Vertical)) last.setPieceVisible(Piece::Vertical, false);
  } else if (row == last.row && col < last.col) {
    last.ExitWay = "Left";
    setPieceStretch(Piece::Horizontal, Stretch::Joined);
    setPiecePicture(Piece::Horizontal, 0);
    setPieceVisible(Piece::Vertical, false);
    last.setPiecePicture(Piece::Horizontal, 2);
    if (last.isPiecePlain(Piece::Vertical)) last.setPieceVisible(Piece::Vertical, false);
  } else if (col == last.col && row > last.row) {
    last.ExitWay = "Down";
    last.setPieceStretch(Piece::Vertical, Stretch::Joined);
    last.setPieceVisible(Piece::Vertical, true);
  } else if (col == last.col && row < last.row) {
    last.setPieceVisible(Piece::Horizontal, true);
    last.ExitWay = "Up";
    setPieceStretch(Piece::Vertical, Stretch::Joined);
    if (last.isPiecePlain(Piece::Vertical)) last.setPieceVisible(Piece::Vertical, false);
  }
}

// Makes this cell the trail's end again. After Right or Down the joint is this cell's own piece
// and is shrunk here; after Left or Up it belongs to the next cell, so there is no stretch to undo
// on this one.
void MouseDetect::cutBackTo(GameManager& game) {
  if (ExitWay == "Right") {
    setPiecePicture(Piece::Vertical, 2);
    setPiecePicture(Piece::Horizontal, 2);
    setPieceStretch(Piece::Horizontal, Stretch::Plain);
  } else if (ExitWay == "Down") {
    setPieceStretch(Piece::Vertical, Stretch::Plain);
  } else if (ExitWay == "Left") {
    setPiecePicture(Piece::Vertical, 0);
    setPiecePicture(Piece::Horizontal, 0);
  }
  game.CurrentCell = handleAs<MouseDetect>();
  game.LastCell = handleAs<MouseDetect>();
  game.PreviousSelectedCell();
  game.ResetWordSelected(CurrentNumber);
}

// ---- Pointer ---------------------------------------------------------------------------

void MouseDetect::onPointerDown(const engine::PointerEventData&) {
  GameManager* game = board.get();
  if (!game || WordCorrect) return;
  if (GameActivityPort* port = GameActivityPort::instance()) port->hideTutorialHand();
  game->clickable = true;
  game->FirstTouchObject = handleAs<MouseDetect>();
  // Set before selectBoxOrNot, so that the new trail is not joined to the cell where the previous
  // one ended.
  game->LastCell = handleAs<MouseDetect>();
  selectBoxOrNot();
}

void MouseDetect::onPointerEnter(const engine::PointerEventData& event) {
  GameManager* game = board.get();
  // Enter and exit matter only while a finger is down; a hovering mouse
  // passes over cells without tracing.
  if (!game || !event.isPressed) return;
  // A press that began elsewhere has no starting cell to trace from.
  if (!game->FirstTouchObject || !game->LastCell) return;
  MouseDetect* newest = game->CurrentWordObj.empty() ? nullptr : game->CurrentWordObj.back().get();
  // While the trail is locked, only its newest cell can take it up again.
  if (game->PointerOut && newest != this) return;

  // Found cells and touches that are not in progress lock the trail before
  // any corner is inserted: a corner must never pull a found cell (which
  // would then take the trail colour) into the trail.
  if (WordCorrect || !game->clickable) {
    game->PointerOut = true;
    return;
  }

  MouseDetect* last = game->LastCell.get();
  if (last != this) {
    // Finds a cell next to both last and this one. From (2,3) to (3,4) the first match is (2,4),
    // the corner; from (2,3) to (2,5) it is the skipped cell (2,4). Direct neighbours share none
    // and go on below. Only the first match is tried, and if the board refuses it the trail locks.
    for (const CellPosition& candidate : siblingPositions) {
      if (!contains(last->siblingPositions, candidate)) continue;
      if (game->CheckcellIsSelected(candidate, row)) {
        // The joint to this cell starts at the inserted corner, the cell the
        // trail really comes from.
        if (MouseDetect* corner = game->DiagonalObj.get())
          game->LastCell = corner->handleAs<MouseDetect>();
        selectBoxOrNot();
      } else {
        game->PointerOut = true;
      }
      return;
    }
  }

  // Coming back onto a trail cell unlocks the trail before it is cut back to here.
  if (isInTrail()) game->PointerOut = false;
  selectBoxOrNot();
}

void MouseDetect::onPointerExit(const engine::PointerEventData&) {
  GameManager* game = board.get();
  if (!game || WordCorrect) return;
  if (game->CurrentWordObj.empty()) {
    game->LastCell.reset();
  } else if (!game->PointerOut) {
    // The next cell entered will be joined from this one. While the trail is locked LastCell stays
    // put, so cells crossed meanwhile do not become its starting point.
    game->LastCell = handleAs<MouseDetect>();
  }
}

void MouseDetect::onPointerUp(const engine::PointerEventData&) {
  GameManager* game = board.get();
  if (!game || WordCorrect || !game->clickable) return;
  DataController* data = DataController::Instance();
  if (data && data->gamemode == GameMode::Tournament) {
    if (GameActivityPort* port = GameActivityPort::instance()) {
      // The clip is 0 while tutorialnumberword is 0 and 1 for any other value; only tournament
      // levels 1 and 2 play it.
      int clip = game->tutorialnumberword != 0 ? 1 : 0;
      if (data->currentPlayLevel == 1) port->PlayHandAnimation(clip);
      if (data->currentPlayLevel == 2) port->PLayerAniClip(clip);
    }
  }
  // Ends the touch before the word is handled: a second release returns early, and a cell entered
  // before the next press only locks the trail.
  game->clickable = false;
  ui::Color colour = game->trailColor();
  setPieceColor(Piece::Vertical, colour);
  game->CurrectWord(colour);
}

}  // namespace verbora
