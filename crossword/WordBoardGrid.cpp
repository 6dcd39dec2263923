/*
 * Builds the board of a Grid level as a table of letter cells. Setup calls Initialize, which makes
 * the containers and pools once, then Clear, which hands the previous level's nodes back. It then
 * lays one placeholder per grid position and puts a letter cell into those that words cross.
 * Lookups by position or by word go through the table that Setup fills, so they find nothing
 * before the first Setup or after Clear.
 */
#include "crossword/WordBoardGrid.h"

#include "engine/core/Node.h"
#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cstdio>

namespace verbora::Tessarel {

// A line of n cells has n - 1 gaps, so the gaps are taken off before dividing. With 5 rows and 10
// columns in a 600 x 400 area and spacing 10, height allows (400 - 40) / 5 = 72 and width (600 -
// 90) / 10 = 51, so the result is 51. An area smaller than its gaps gives 0, not a negative size.
double WordBoardGrid::cellSizeFor(int rows, int cols, engine::Vec2 area, double spacing,
                                  double maxCellSize) {
  if (rows <= 0 || cols <= 0) return 0.0;
  double byHeight = (area.y - spacing * (rows - 1)) / rows;
  double byWidth = (area.x - spacing * (cols - 1)) / cols;
  return std::max(0.0, std::min({maxCellSize, byHeight, byWidth}));
}

void WordBoardGrid::Initialize() {
  if (m_initialized) return;
  m_initialized = true;
  engine::Node& poolContainer = node().createChild("pool_container");
  poolContainer.setActive(false);
  engine::Node& container = node().createChild("boardContainer");
  container.stretchToParent();
  auto& grid = container.addComponent<ui::GridLayout>();
  grid.setChildAlignment(ui::Alignment::middleCenter());
  boardContainer = container.handle();
  cellPlacementPool =
      ObjectPool([](engine::Node& parent) -> engine::Node& { return parent.createChild("cell"); },
                 0, poolContainer);
  // The template is copied into the pool here, and Initialize does its work only once, so a
  // template set after the first Initialize or Setup has no effect.
  ObjectPool::Factory factory = wordBoardCellTemplate;
  if (!factory)
    factory = [](engine::Node& parent) -> engine::Node& {
      return WordBoardCell::createDefault(parent);
    };
  wordBoardCellPool = ObjectPool(std::move(factory), 0, poolContainer);
}

void WordBoardGrid::Clear() {
  wordBoardCellPool.ReturnAllObjectsToPool();
  cellPlacementPool.ReturnAllObjectsToPool();
  cellPlacements.clear();
  wordBoardCells.clear();
}

void WordBoardGrid::Setup(ActiveLevel& level) {
  Initialize();
  Clear();
  // This check comes after Clear, so a level without data leaves an empty board rather than the
  // previous level's words.
  if (!level.levelData || !boardContainer) return;
  LevelData& data = *level.levelData;
  const int rows = data.BoardRows();
  const int cols = data.BoardCols();
  gridCellSize = cellSizeFor(rows, cols, node().size(), cellSpacing, maxCellSize);
  auto* grid = boardContainer->getComponent<ui::GridLayout>();
  grid->setColumnCount(std::max(1, cols));
  grid->setSpacing({cellSpacing, cellSpacing});
  grid->setCellSize(gridCellSize);

  // Positions that no word crosses get a placeholder too; without them the layout would close the
  // gaps and move the letters.
  cellPlacements.assign(static_cast<std::size_t>(rows), {});
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      engine::Node& placeholder = cellPlacementPool.GetObject(*boardContainer);
      char name[48];
      std::snprintf(name, sizeof name, "cell_%d_%d", r, c);
      placeholder.setName(name);
      cellPlacements[static_cast<std::size_t>(r)].push_back(placeholder.handle());
    }
  }

  const ui::Color packColour = level.packInfo ? level.packInfo->color : ui::Color::white();
  wordBoardCells.assign(
      static_cast<std::size_t>(rows),
      std::vector<engine::ComponentHandle<WordBoardCell>>(static_cast<std::size_t>(cols)));
  for (const WordData& word : data.Words()) {
    for (int k = 0; k < word.length(); ++k) {
      const int r = word.rowOf(k);
      const int c = word.colOf(k);
      // Content that puts a word outside its grid cannot be drawn there.
      if (r < 0 || c < 0 || r >= rows || c >= cols) continue;
      // The first word to reach a position makes its cell and later words reuse it. With CAT
      // across from (0, 0) and TOP down from (0, 2), the T at (0, 2) is made once.
      auto& slot = wordBoardCells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (!slot) {
        engine::Node& cellNode = wordBoardCellPool.GetObject(
            *cellPlacements[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
        auto* cell = cellNode.getComponent<WordBoardCell>();
        if (!cell) continue;
        resetCell(*cell);
        cell->Row = r;
        cell->Col = c;
        // The board's callback is read at click time, so it can be set or replaced after Setup.
        cell->OnCellClicked = [this](int row, int col) {
          if (OnWordBoardCellClicked) OnWordBoardCellClicked(row, col);
        };
        engine::Vec2 size = cellNode.size();
        // Scaling by the longer side keeps the cell's proportions: a 100 x 80 node with
        // gridCellSize 50 gets scale 0.5 and shows as 50 x 40. A node without size keeps scale 1,
        // which avoids dividing by zero.
        double longest = std::max(size.x, size.y);
        cellNode.setLocalScale(longest > 0 ? gridCellSize / longest : 1.0);
        slot = cell->handleAs<WordBoardCell>();
      }
      slot->setLetter(word.Word[static_cast<std::size_t>(k)]);
      slot->setBackgroundColor(packColour);
    }
  }
  // Comes last, once the table that GetWordGridCells reads is complete.
  ShowFoundWords(level);
}

WordBoardCell* WordBoardGrid::cellAt(int row, int col) const {
  if (row < 0 || col < 0 || row >= static_cast<int>(wordBoardCells.size())) return nullptr;
  const auto& line = wordBoardCells[static_cast<std::size_t>(row)];
  if (col >= static_cast<int>(line.size())) return nullptr;
  return line[static_cast<std::size_t>(col)].get();
}

// Entry k of the result is the cell of letter k. A five-letter word across from column 3 of a
// six-column grid finds only columns 3 to 5, so the result is empty.
std::vector<WordBoardCell*> WordBoardGrid::GetWordGridCells(const WordData& wordData) {
  std::vector<WordBoardCell*> cells;
  for (int k = 0; k < wordData.length(); ++k) {
    if (WordBoardCell* cell = cellAt(wordData.rowOf(k), wordData.colOf(k))) cells.push_back(cell);
  }
  // A word partly off the grid would shift letter indices; treat it as absent.
  if (static_cast<int>(cells.size()) != wordData.length()) cells.clear();
  return cells;
}

}  // namespace verbora::Tessarel
