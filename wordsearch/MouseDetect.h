#pragma once
// MouseDetect: one letter cell of the word-search grid. It knows its place
// (row, col, cell number), draws its share of the trail with its two
// background pieces, and turns the press, enter, exit and release of the
// pointer into steps of the board's trail (GameManager holds the trail).
//
// The node structure a cell template must build (see BoardTemplates.h for a
// plain one): the root carries this component; three direct children
//   "BgImgVertical"    ui::Image, stretched over the cell with offsets
//                      (5, 5) and (-5, -5), pivot (0.5, 0.5)
//   "BgImgHorizontal"  ui::Image, the same
//   "Spelling"         ui::Label, the letter
// The pieces and the label must not be raycast targets: the cell answers hits
// itself over a fixed rectangle (the collider), so a piece stretched into a
// neighbour never steals that neighbour's touches.
//
// Owned by its node, which GameManager creates inside the grid. Main thread
// only. The look helpers (found word, reset, highlight, saved look) live in
// MouseDetectLook.cpp.

#include "core/records/GridFormat.h"
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Handle.h"
#include "engine/core/PointerEvents.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Color.h"

#include <optional>
#include <string>
#include <vector>

namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class GameManager;

class MouseDetect : public engine::Component,
                    public engine::PointerDownHandler,
                    public engine::PointerUpHandler,
                    public engine::PointerEnterHandler,
                    public engine::PointerExitHandler {
 public:
  // How far a joint piece reaches beyond its cell, and the plain inset.
  static constexpr double kJointReach = 70.0;
  static constexpr double kPieceInset = 5.0;
  // The collider is the plain piece's size grown by this much.
  static constexpr double kColliderGrowth = 5.0;
  // Wrong-attempt shake of the vertical piece.
  static constexpr double kShakeSeconds = 0.25;

  // Names of the template's parts.
  static constexpr const char* kVerticalPieceName = "BgImgVertical";
  static constexpr const char* kHorizontalPieceName = "BgImgHorizontal";
  static constexpr const char* kSpellingName = "Spelling";

  // ---- Identity (set by the board at construction) ------------------------
  int row = 0;
  int col = 0;
  // The cell's 1-based number as decimal text; empty when no word names it.
  std::string AllOverNumber;

  // ---- Scene-set look -------------------------------------------------------
  // Trail pictures: 0 and 2 are the joined pieces, 3 the plain cell. Matched
  // by name when a saved look is restored.
  std::vector<std::string> SetImg;
  std::string levelFinishCellImage;
  // The letter's plain colour.
  ui::Color TextColor = ui::Color::black();

  // ---- Parts (bound from the template's children) --------------------------
  engine::ComponentHandle<ui::Label> Spelling;
  engine::ComponentHandle<ui::Image> BgImgVertical;
  engine::ComponentHandle<ui::Image> BgImgHorizontal;
  engine::NodeHandle BgImgTransformVertical;
  engine::NodeHandle BgImgTransformHorizontal;
  engine::Vec2 OrgiPosVertical;
  engine::Vec2 OrgiPosHorizontal;
  // Hit rectangles in the cell's local units (both the same size).
  engine::Rect boxCollider2DVetical;
  engine::Rect boxCollider2DHorizontal;
  // The four orthogonal neighbours: up, right, down, left. Positions off the
  // grid stay in the list and match no cell.
  std::vector<CellPosition> siblingPositions;

  // ---- Selection state -------------------------------------------------------
  bool BoxSelected = false;
  bool WordCorrect = false;
  bool LastWord = false;
  bool CompassWordSelect = false;
  // "Right", "Left", "Down", "Up" or empty: where the trail leaves this cell.
  std::string ExitWay;
  // 1-based position in the current trail, 0 when not in it.
  int CurrentNumber = 0;

  // The board this cell belongs to; set by the board when it creates the cell.
  engine::ComponentHandle<GameManager> board;

  // Binds the parts and runs the once-before-first-frame steps; called by the
  // board right after it has named the cell, and by start() if not yet done.
  void initialise();
  bool isInitialised() const { return m_initialised; }
  // The cell's letter: its node's name.
  const std::string& letter() const;
  // This cell's position as a grid position.
  CellPosition position() const { return {row, col}; }

  // ---- Trail steps -------------------------------------------------------------
  // Adds the cell to the trail, or cuts the trail back to it if it is in it.
  void selectBoxOrNot();
  // True when the cell is part of the board's current trail.
  bool isInTrail() const;

  // ---- Look (MouseDetectLook.cpp) ----------------------------------------------
  // Marks the cell found in the colours of the word being found, and saves
  // its look in tournament mode.
  void PerfectWord();
  // Returns a cell that leaves the trail to its plain look (found cells and
  // highlighted cells keep their colours).
  void Reset();
  // Highlights the cell in the colours of the next found word (Compass,
  // Bullseye).
  void CompassSelect();
  // Highlights in palette entry `paletteIndex` (restoring a found word).
  // The found-word number (palette position + 1) in the cell's corner.
  void showFoundNumber(int paletteIndex);
  // The mark's height as a share of the cell's.
  static constexpr double kFoundMarkShare = 0.34;
  void highlight(int paletteIndex);
  // Marks the cell found by a level skip in the given colours.
  void PerfectWordskipLevel(const ui::Color& background, const ui::Color& text);
  // Writes the six keys of this cell's look and flushes the store.
  void SavePlayerPref();
  // Restores the cell's look from its six keys.
  void MergeSaveData();
  // Deletes the six keys of this cell and "SaveData".
  void DeletePlayerPref();

  // ---- Piece helpers (also used by the board's joints) ---------------------
  enum class Piece { Vertical, Horizontal };
  enum class Stretch { Plain, Joined };
  // Sets a piece plain, or stretched towards its neighbour (the horizontal
  // piece to the right, the vertical piece downwards).
  void setPieceStretch(Piece piece, Stretch stretch);
  // True when the piece has the plain pivot.
  bool isPiecePlain(Piece piece) const;
  void setPieceVisible(Piece piece, bool visible);
  bool isPieceVisible(Piece piece) const;
  void setPiecePicture(Piece piece, int setImgIndex);
  void setPieceColor(Piece piece, const ui::Color& color);
  void setPiecesColor(const ui::Color& color);
  void setLetterColor(const ui::Color& color);
  // The piece's picture name, empty without a piece.
  std::string piecePicture(Piece piece) const;
  // Ends a running wrong-attempt shake at once, as its end would.
  void stopShake();

  // ---- Pointer ------------------------------------------------------------------
  std::optional<engine::Rect> hitRect() const override;
  void onPointerDown(const engine::PointerEventData& event) override;
  void onPointerUp(const engine::PointerEventData& event) override;
  void onPointerEnter(const engine::PointerEventData& event) override;
  void onPointerExit(const engine::PointerEventData& event) override;

 protected:
  void start() override;

 private:
  ui::Image* piece(Piece piece) const;
  engine::Node* pieceNode(Piece piece) const;
  void bindParts();
  void addToTrail(GameManager& game);
  void cutBackTo(GameManager& game);
  void drawJoint(GameManager& game, MouseDetect& last);

  bool m_initialised = false;
  engine::Tween m_shake;
};

}  // namespace verbora
