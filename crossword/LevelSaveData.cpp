/*
 * Builds the blank progress of a level and guards access to its letter grid. The constructor reads
 * the words, which parses the level if needed, and marks word cells through setCell, so that
 * writes outside the grid are dropped there too.
 */
#include "crossword/LevelSaveData.h"

#include "crossword/LevelData.h"

#include <algorithm>

namespace verbora::Tessarel {

LevelSaveData::LevelSaveData(LevelData& levelData) {
  for (const WordData& word : levelData.Words()) {
    // Keyed by the word's text with one flag per letter, so a word listed twice shares one entry.
    hintIndicesUsed[word.Word] = std::vector<bool>(word.Word.size(), false);
  }
  // A List level leaves characterGrid empty, so cellAt returns kNoCell for every position.
  if (levelData.LevelType() != Type::Grid) return;
  characterGrid.assign(static_cast<std::size_t>(levelData.BoardRows()),
                       std::vector<char>(static_cast<std::size_t>(levelData.BoardCols()), kNoCell));
  for (const WordData& word : levelData.Words()) {
    for (int k = 0; k < word.length(); ++k) setCell(word.rowOf(k), word.colOf(k), kEmptyCell);
  }
}

bool LevelSaveData::isFound(std::string_view word) const {
  const std::string wanted = toLowerAscii(word);
  return std::any_of(foundWords.begin(), foundWords.end(),
                     [&](const std::string& found) { return toLowerAscii(found) == wanted; });
}

char LevelSaveData::cellAt(int row, int col) const {
  // Negative values are rejected before the casts to an unsigned index below.
  if (row < 0 || col < 0 || row >= static_cast<int>(characterGrid.size())) return kNoCell;
  const auto& line = characterGrid[static_cast<std::size_t>(row)];
  if (col >= static_cast<int>(line.size())) return kNoCell;
  return line[static_cast<std::size_t>(col)];
}

void LevelSaveData::setCell(int row, int col, char letter) {
  if (row < 0 || col < 0 || row >= static_cast<int>(characterGrid.size())) return;
  auto& line = characterGrid[static_cast<std::size_t>(row)];
  if (col >= static_cast<int>(line.size())) return;
  line[static_cast<std::size_t>(col)] = letter;
}

}  // namespace verbora::Tessarel
