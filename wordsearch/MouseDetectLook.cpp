// The look of a cell: found, reset, highlighted, and its saved form.

#include "core/DataController.h"
#include "engine/core/Node.h"
#include "engine/core/NodeTweens.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "wordsearch/FoundMark.h"
#include "wordsearch/GameActivityPort.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/MouseDetect.h"
#include "wordsearch/ProgressKeys.h"

#include <cmath>
#include <cstdio>

namespace verbora {

using engine::Node;
using engine::Vec2;

namespace {

// A number as the platform's default conversion writes it: "0", "1", "0.5".
std::string numberText(double value) {
  // Both branches leave off trailing zeros, and the restore depends on that: it compares the saved
  // pivot as text, so "1.0" or "0.50" would no longer match.
  if (value == std::floor(value)) return std::to_string(static_cast<long long>(value));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// Joins the two coordinates without a space, so a pivot of (0.5, 1) becomes "0.5,1". A missing
// piece is written with the plain pivot and therefore restores as unjoined.
std::string pivotText(const Node* piece) {
  Vec2 pivot = piece ? piece->pivot() : Vec2{0.5, 0.5};
  return numberText(pivot.x) + "," + numberText(pivot.y);
}

bool isTournament() {
  DataController* data = DataController::Instance();
  return data && data->gamemode == GameMode::Tournament;
}

}  // namespace

// The first word to claim a cell keeps it: a cell already marked returns at once, so a later word
// crossing it changes neither its colours nor its number.
void MouseDetect::PerfectWord() {
  GameManager* game = board.get();
  if (WordCorrect || !game) return;
  WordCorrect = true;
  setLetterColor(GameManager::paletteAt(game->TextColor, game->CurrentColorNumber));
  setPiecesColor(GameManager::paletteAt(game->WordColor, game->CurrentColorNumber));
  showFoundNumber(game->CurrentColorNumber);
  if (isTournament()) {
    SavePlayerPref();
    // isTournament() has just returned true, so the controller exists and is used below without a
    // null check.
    DataController* data = DataController::Instance();
    GameActivityPort* port = GameActivityPort::instance();
    if (port && (data->currentPlayLevel == 1 || data->currentPlayLevel == 2)) {
      port->markTutorialWordFound(data->currentPlayLevel);
    }
  }
}

// Works in stages. A found cell is left untouched, a highlighted one only loses its selection and
// its joints, and any other cell also gets its plain colours back and shakes.
void MouseDetect::Reset() {
  if (WordCorrect) return;
  ExitWay.clear();
  BoxSelected = false;
  setPiecePicture(Piece::Vertical, 3);
  setPiecePicture(Piece::Horizontal, 3);
  setPieceStretch(Piece::Vertical, Stretch::Plain);
  setPieceStretch(Piece::Horizontal, Stretch::Plain);
  // A revealed cell keeps its highlight when it leaves a trail.
  if (CompassWordSelect) return;
  CurrentNumber = 0;
  LastWord = false;
  setPieceVisible(Piece::Vertical, true);
  setPieceVisible(Piece::Horizontal, false);
  setPiecesColor(ui::Color::white());
  setLetterColor(TextColor);
  Node* vertical = BgImgTransformVertical.get();
  if (!vertical) return;
  // Ending an earlier shake first puts the pieces back on their stored positions, so the new shake
  // starts from the rest position and not from a shaken offset.
  stopShake();
  engine::ShakeSettings shake;
  shake.strength = 5;
  shake.vibrato = 10;
  shake.randomness = 90;
  shake.fadeOut = true;
  m_shake = engine::tween::shakePosition(*vertical, kShakeSeconds, shake).onComplete([this] {
    if (Node* v = BgImgTransformVertical.get()) v->setLocalPosition(OrgiPosVertical);
    if (Node* h = BgImgTransformHorizontal.get()) h->setLocalPosition(OrgiPosHorizontal);
    setPieceVisible(Piece::Horizontal, true);
  });
}

// Does nothing unless a shake is running. Otherwise it carries out the same steps as the
// completion callback in Reset(), so the pieces never stay displaced.
void MouseDetect::stopShake() {
  if (!m_shake.isActive()) return;
  m_shake.kill();
  if (Node* v = BgImgTransformVertical.get()) v->setLocalPosition(OrgiPosVertical);
  if (Node* h = BgImgTransformHorizontal.get()) h->setLocalPosition(OrgiPosHorizontal);
  setPieceVisible(Piece::Horizontal, true);
}

// The fallback index 0 paints nothing, because highlight() itself returns when there is no board.
void MouseDetect::CompassSelect() {
  GameManager* game = board.get();
  highlight(game ? game->CurrentColorNumber : 0);
}

// The flag set here is what makes Reset() stop early and leave these colours in place.
void MouseDetect::highlight(int paletteIndex) {
  GameManager* game = board.get();
  if (!game) return;
  CompassWordSelect = true;
  setLetterColor(GameManager::paletteAt(game->TextColor, paletteIndex));
  setPiecesColor(GameManager::paletteAt(game->WordColor, paletteIndex));
}

// The mark scales with the cell: palette position 0 on a cell 100 units high shows "1" at a height
// of 34.
void MouseDetect::showFoundNumber(int paletteIndex) {
  GameManager* game = board.get();
  if (!game) return;
  // The palette holds a colour per word of the longest level, so the
  // palette position is the word's place in the found order.
  showFoundMark(node(), paletteIndex + 1, GameManager::paletteAt(game->TextColor, paletteIndex),
                node().rect().height * kFoundMarkShare);
}

// Setting WordCorrect makes later PerfectWord() and Reset() calls return early, so the given
// colours stay. No number is shown and nothing is saved.
void MouseDetect::PerfectWordskipLevel(const ui::Color& background, const ui::Color& text) {
  WordCorrect = true;
  setPiecesColor(background);
  setLetterColor(text);
}

// A cell without a number is skipped, since its keys would be the bare suffixes, shared by every
// such cell. Colours are not among the saved values.
void MouseDetect::SavePlayerPref() {
  GameManager* game = board.get();
  if (!game || AllOverNumber.empty()) return;
  io::Prefs& prefs = game->prefs();
  using namespace ProgressKeys;
  prefs.setString(cellKey(AllOverNumber, kHori), pivotText(BgImgTransformHorizontal.get()));
  prefs.setString(cellKey(AllOverNumber, kVerti), pivotText(BgImgTransformVertical.get()));
  prefs.setString(cellKey(AllOverNumber, kImgHori), piecePicture(Piece::Horizontal));
  prefs.setString(cellKey(AllOverNumber, kImgVerti), piecePicture(Piece::Vertical));
  // The stored flag is inverted: 0 means shown and 1 means hidden. MergeSaveData() reads it the
  // same way.
  prefs.setInt(cellKey(AllOverNumber, kImgHoriVisible), isPieceVisible(Piece::Horizontal) ? 0 : 1);
  prefs.setInt(cellKey(AllOverNumber, kImgVertiVisible), isPieceVisible(Piece::Vertical) ? 0 : 1);
  prefs.save();
}

void MouseDetect::MergeSaveData() {
  GameManager* game = board.get();
  if (!game || AllOverNumber.empty()) return;
  const io::Prefs& prefs = game->prefs();
  using namespace ProgressKeys;
  const std::string horizontalPicture = prefs.getString(cellKey(AllOverNumber, kImgHori));
  const std::string verticalPicture = prefs.getString(cellKey(AllOverNumber, kImgVerti));
  for (std::size_t i = 0; i < SetImg.size(); ++i) {
    // A picture named by both keys goes to the horizontal piece only.
    if (SetImg[i] == horizontalPicture) {
      setPiecePicture(Piece::Horizontal, static_cast<int>(i));
    } else if (SetImg[i] == verticalPicture) {
      setPiecePicture(Piece::Vertical, static_cast<int>(i));
    }
  }
  setPieceVisible(Piece::Horizontal, prefs.getInt(cellKey(AllOverNumber, kImgHoriVisible)) != 1);
  setPieceVisible(Piece::Vertical, prefs.getInt(cellKey(AllOverNumber, kImgVertiVisible)) != 1);

  // These texts must match what pivotText() writes for a joined piece. Only joins are applied
  // below; a piece saved with another pivot keeps the stretch it has now.
  const bool down = prefs.getString(cellKey(AllOverNumber, kVerti)) == "0.5,1";
  const bool right = prefs.getString(cellKey(AllOverNumber, kHori)) == "0,0.5";
  if (down) setPieceStretch(Piece::Vertical, Stretch::Joined);
  if (right) setPieceStretch(Piece::Horizontal, Stretch::Joined);
  // A cell joined in one direction shows just that piece, whatever visibility was read above. With
  // both joins or neither, the saved visibility stands.
  if (down && !right) setPieceVisible(Piece::Horizontal, false);
  if (right && !down) setPieceVisible(Piece::Vertical, false);
}

void MouseDetect::DeletePlayerPref() {
  GameManager* game = board.get();
  if (!game) return;
  io::Prefs& prefs = game->prefs();
  using namespace ProgressKeys;
  if (!AllOverNumber.empty()) {
    for (std::string_view suffix :
         {kHori, kVerti, kImgHori, kImgVerti, kImgHoriVisible, kImgVertiVisible}) {
      prefs.deleteKey(cellKey(AllOverNumber, suffix));
    }
  }
  // This key is not per cell: it holds the found rows of the whole level, so deleting one cell's
  // look also drops that record, even for a cell without a number.
  prefs.deleteKey(kSaveData);
}

}  // namespace verbora
