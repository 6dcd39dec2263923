#pragma once
// WordBoardGrid: a Grid level drawn as a crossword. A grid container holds
// one placeholder per cell ("cell_<row>_<col>"); a letter cell sits in the
// placeholder of every cell a word crosses, made once even where two words
// share it. Grid cells never carry coins. Cell size: the largest square up
// to maxCellSize that fits the board's area with the spacing.
//
// A component on the board's area node (whose rect is the available area);
// everything it shows comes from its pools. Main thread only.

#include "crossword/ObjectPool.h"
#include "crossword/WordBoard.h"

namespace verbora::Tessarel {

class WordBoardGrid : public WordBoard {
 public:
  // The cell size for an R x C grid in a W x H area (see the type comment).
  static double cellSizeFor(int rows, int cols, engine::Vec2 area, double spacing,
                            double maxCellSize);

  void Initialize() override;
  void Setup(ActiveLevel& level) override;
  void Clear() override;
  std::vector<WordBoardCell*> GetWordGridCells(const WordData& wordData) override;

  // The cell at (row, col), or nullptr where no word passes. Valid until
  // the next Setup or Clear.
  WordBoardCell* cellAt(int row, int col) const;

  double maxCellSize = 200.0;
  double cellSpacing = 10.0;
  // Makes one cell node (with a WordBoardCell); WordBoardCell::createDefault
  // when empty.
  ObjectPool::Factory wordBoardCellTemplate;
  double gridCellSize = 0.0;

 private:
  ObjectPool cellPlacementPool;
  ObjectPool wordBoardCellPool;
  engine::NodeHandle boardContainer;
  std::vector<std::vector<engine::NodeHandle>> cellPlacements;
  std::vector<std::vector<engine::ComponentHandle<WordBoardCell>>> wordBoardCells;
  bool m_initialized = false;
};

}  // namespace verbora::Tessarel
