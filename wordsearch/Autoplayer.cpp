/*
 * Turns a level's answers into pointer events on the board. The constructor reduces each word to a
 * list of cell numbers, and step() walks these lists with two counters: m_word picks the word and
 * m_cell is the next cell to touch, where 0 means no trace is open. solve() repeats step() and
 * runs frames in between, while traceCells() sends a whole trace without using the counters.
 */
#include "wordsearch/Autoplayer.h"

#include "core/records/GridFormat.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/PointerRouter.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/HintScript.h"
#include "wordsearch/MouseDetect.h"

namespace verbora {

Autoplayer::Autoplayer(engine::Engine& engine, GameManager& board, const LevelData& level)
    : m_engine(engine), m_board(board) {
  std::optional<GridSize> size = parseGridType(level.grid_type);
  const int cellCount = size ? size->cellCount() : 0;
  for (const WordDetails& word : level.words) {
    std::vector<int> cells;
    for (const PositionPiece& piece : splitGridPosition(word.word_gridposition, cellCount)) {
      if (piece.cell) cells.push_back(*piece.cell);
    }
    // Words left without a cell are not stored, so step() can call front() on every entry.
    if (!cells.empty()) m_words.push_back(std::move(cells));
  }
}

engine::Vec2 Autoplayer::cellPoint(int number) const {
  MouseDetect* cell = m_board.cellByNumber(number);
  return cell ? cell->node().worldCenter() : engine::Vec2{};
}

bool Autoplayer::step() {
  // A word whose first cell is already found (restored, or found by an
  // earlier trace) is skipped: pressing on it does nothing.
  while (m_word < m_words.size() && m_cell == 0) {
    // A word whose first cell the board does not have is skipped as well.
    MouseDetect* first = m_board.cellByNumber(m_words[m_word].front());
    if (first && !first->WordCorrect) break;
    ++m_word;
  }
  if (m_word >= m_words.size()) return false;
  const std::vector<int>& cells = m_words[m_word];
  engine::PointerRouter& pointer = m_engine.pointer();
  if (m_cell == 0) {
    pointer.pressAt(cellPoint(cells[0]));
    m_cell = 1;
  } else if (m_cell < cells.size()) {
    pointer.moveTo(cellPoint(cells[m_cell]));
    ++m_cell;
  } else {
    // The release is a step of its own, so a word of five cells takes six steps.
    pointer.release();
    m_cell = 0;
    ++m_word;
  }
  return true;
}

int Autoplayer::solve(double frameSeconds, double pauseSeconds) {
  int traced = 0;
  while (true) {
    const std::size_t word = m_word;
    if (!step()) break;
    m_engine.frame(frameSeconds);
    // m_word also moves on when step() skips found words, but then it has just pressed and m_cell
    // is 1; only a release leaves it at 0.
    if (m_word != word && m_cell == 0) {
      ++traced;
      m_engine.runFor(pauseSeconds, frameSeconds);
    }
  }
  return traced;
}

void Autoplayer::traceCells(const std::vector<int>& cells) {
  if (cells.empty()) return;
  engine::PointerRouter& pointer = m_engine.pointer();
  pointer.pressAt(cellPoint(cells[0]));
  for (std::size_t i = 1; i < cells.size(); ++i) pointer.moveTo(cellPoint(cells[i]));
  pointer.release();
}

}  // namespace verbora
