/*
 * Lays out a List level as a centred block of word columns. Setup first makes all cells while
 * recording where each belongs, then measures the block, and only then positions the holders,
 * because the positions depend on the cell size and the longest word of each column. fitToParent
 * scales the finished block to the board's area, and lateUpdate repeats that step alone when the
 * area changes. The cells are also kept by word text for GetWordGridCells.
 */
#include "crossword/WordBoardList.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace verbora::Tessarel {

// Divides rounding up, caps the result at maxColumns, then spreads the remainder over the first
// columns. For 17 words, 3 columns at most and 5 preferred, 4 columns are wanted but 3 allowed;
// base is 5 and extra is 2, giving 6, 6, 5. The sizes add up to wordCount, so a low cap makes
// columns longer than preferred instead of dropping words.
std::vector<int> WordBoardList::columnSizes(int wordCount, int maxColumns, int preferredPerColumn) {
  if (wordCount <= 0) return {};
  preferredPerColumn = std::max(1, preferredPerColumn);
  const int columns =
      std::max(1, std::min(maxColumns, (wordCount + preferredPerColumn - 1) / preferredPerColumn));
  const int base = wordCount / columns;
  const int extra = wordCount - base * columns;
  std::vector<int> sizes;
  for (int k = 0; k < columns; ++k) sizes.push_back(base + (k < extra ? 1 : 0));
  return sizes;
}

void WordBoardList::Initialize() {
  if (m_initialized) return;
  m_initialized = true;
  engine::Node& poolContainer = node().createChild("pool_container");
  poolContainer.setActive(false);
  engine::Node& container = node().createChild("boardContainer");
  boardContainer = container.handle();
  cellHolderPool = ObjectPool(
      [](engine::Node& parent) -> engine::Node& { return parent.createChild("cell_holder"); }, 0,
      poolContainer);
  // Copied into the pool on the first call only; changing the template later does not affect the
  // pool.
  ObjectPool::Factory factory = wordBoardCellTemplate;
  if (!factory)
    factory = [](engine::Node& parent) -> engine::Node& {
      return WordBoardCell::createDefault(parent);
    };
  wordBoardCellPool = ObjectPool(std::move(factory), 0, poolContainer);
}

void WordBoardList::Clear() {
  wordBoardCellPool.ReturnAllObjectsToPool();
  cellHolderPool.ReturnAllObjectsToPool();
  wordBoardCells.clear();
  // With a zero block size fitToParent uses scale 1, so an emptied board does not keep fitting the
  // old block.
  m_blockSize = {};
}

void WordBoardList::Setup(ActiveLevel& level) {
  Initialize();
  Clear();
  if (!level.levelData || !boardContainer) return;
  const std::vector<WordData>& words = level.levelData->Words();
  const std::vector<int> columns =
      columnSizes(static_cast<int>(words.size()), maxNumberOfColumns, preferredWordsPerColumn);
  const ui::Color packColour = level.packInfo ? level.packInfo->color : ui::Color::white();

  // Make every cell first: the cell template's size sets the grid pitch.
  struct Placed {
    engine::NodeHandle holder;
    int column;
    int row;
    int letter;
  };
  std::vector<Placed> placed;
  engine::Vec2 cellSize{WordBoardCell::kDefaultSize, WordBoardCell::kDefaultSize};
  std::vector<int> longest(columns.size(), 0);
  // w runs on across the columns, so words fill the first column from the top, then the next, in
  // the order of the level data.
  std::size_t w = 0;
  for (std::size_t column = 0; column < columns.size(); ++column) {
    for (int row = 0; row < columns[column] && w < words.size(); ++row, ++w) {
      const WordData& word = words[w];
      longest[column] = std::max(longest[column], word.length());
      auto& cells = wordBoardCells[word.Word];
      for (int k = 0; k < word.length(); ++k) {
        engine::Node& holder = cellHolderPool.GetObject(*boardContainer);
        engine::Node& cellNode = wordBoardCellPool.GetObject(holder);
        auto* cell = cellNode.getComponent<WordBoardCell>();
        if (!cell) continue;
        // The last cell made sets the pitch for the whole block, so the template must give cells
        // of one size.
        cellSize = cellNode.size();
        holder.setSize(cellSize);
        resetCell(*cell);
        cell->setLetter(word.Word[static_cast<std::size_t>(k)]);
        cell->setBackgroundColor(packColour);
        cell->setHasCoin(word.AwardCoins);
        // Row is the word's index in the whole level, not its row within the column: with column
        // sizes 6, 6, 5 the top word of the second column has Row 6. Click callbacks receive this
        // index and the letter index.
        cell->Row = static_cast<int>(w);
        cell->Col = k;
        cell->OnCellClicked = [this](int r, int c) {
          if (OnWordBoardCellClicked) OnWordBoardCellClicked(r, c);
        };
        cells.push_back(cell->handleAs<WordBoardCell>());
        placed.push_back({holder.handle(), static_cast<int>(column), row, k});
      }
    }
  }

  // Columns side by side, rows stacked from the top, letters left to right.
  std::vector<double> columnLeft(columns.size(), 0.0);
  double width = 0.0;
  for (std::size_t column = 0; column < columns.size(); ++column) {
    if (column > 0) width += spaceBetweenColumns;
    columnLeft[column] = width;
    // With cells 80 wide and letter spacing 5, a longest word of 4 letters takes 4 * 80 + 3 * 5 =
    // 335. With a column gap of 20, the next column then starts at 355.
    width += longest[column] * cellSize.x + std::max(0, longest[column] - 1) * spaceBetweenLetters;
  }
  int tallest = columns.empty() ? 0 : *std::max_element(columns.begin(), columns.end());
  double height = tallest * cellSize.y + std::max(0, tallest - 1) * spaceBetweenRows;
  m_blockSize = {width, height};
  boardContainer->setSize(m_blockSize);
  for (const Placed& p : placed) {
    double x = columnLeft[static_cast<std::size_t>(p.column)] +
               p.letter * (cellSize.x + spaceBetweenLetters) + cellSize.x / 2;
    // Here y grows upwards from the block's bottom edge, and the next line moves the origin to the
    // centre. Three rows of height 80 with spacing 10 make a height of 260, so the row centres are
    // 220, 130 and 40, which become 90, 0 and -90.
    double y = height - p.row * (cellSize.y + spaceBetweenRows) - cellSize.y / 2;
    p.holder->setAnchoredPosition({x - width / 2, y - height / 2});
  }
  fitToParent();
  ShowFoundWords(level);
}

// Takes the tighter of the two ratios, starting from 1 so that a small block is not enlarged. An
// 800 x 400 block in a 600 x 400 area gets min(1, 0.75, 1) = 0.75. The area is remembered so that
// lateUpdate refits only after a change.
void WordBoardList::fitToParent() {
  if (!boardContainer) return;
  engine::Vec2 area = node().size();
  m_fittedParentSize = area;
  double scale = 1.0;
  if (m_blockSize.x > 0) scale = std::min(scale, area.x / m_blockSize.x);
  if (m_blockSize.y > 0) scale = std::min(scale, area.y / m_blockSize.y);
  boardContainer->setLocalScale(std::max(0.0, scale));
}

void WordBoardList::lateUpdate() {
  // The area can change size (a window resize); refit when it does.
  if (boardContainer && node().size() != m_fittedParentSize) fitToParent();
}

// Looks up by text alone and returns the cells in letter order; an unknown word gives an empty
// list.
std::vector<WordBoardCell*> WordBoardList::GetWordGridCells(const WordData& wordData) {
  std::vector<WordBoardCell*> cells;
  auto it = wordBoardCells.find(wordData.Word);
  if (it == wordBoardCells.end()) return cells;
  for (const auto& handle : it->second) {
    if (WordBoardCell* cell = handle.get()) cells.push_back(cell);
  }
  return cells;
}

}  // namespace verbora::Tessarel
