#pragma once
// LevelSaveData: the progress of the crossword level being played — the
// words found (board words as written in the level, extra words as typed;
// a word counts as found in any letter case),
// which letters hints revealed, and on a Grid level the letters already on
// the board. ActiveLevel ties it to the level and its place in the catalogue.
//
// The record lives only while its level is open; every opening starts from
// a fresh one. Owned by the controller; main thread only.

#include "crossword/Catalogue.h"

#include <map>
#include <string>
#include <vector>

namespace verbora::Tessarel {

struct LevelSaveData {
  // A cell no word crosses, and a word cell still empty, in characterGrid.
  static constexpr char kNoCell = '\0';
  static constexpr char kEmptyCell = ' ';

  LevelSaveData() = default;
  // The empty progress of `levelData` (parsing it if needed). Word cells
  // outside the level's grid are ignored rather than written out of bounds.
  explicit LevelSaveData(LevelData& levelData);

  // True when `word` is in foundWords, compared without letter case: "act"
  // and "ACT" are one word to the player.
  bool isFound(std::string_view word) const;
  // The cell's character, or kNoCell outside the grid.
  char cellAt(int row, int col) const;
  // Writes a letter into the grid; ignored outside it.
  void setCell(int row, int col, char letter);

  std::vector<std::string> foundWords;
  std::map<std::string, std::vector<bool>> hintIndicesUsed;
  std::vector<std::vector<char>> characterGrid;
  int extraWords = 0;
};

// The level being played. The pointers reach into the controller's
// catalogue and stay valid while it is unchanged.
struct ActiveLevel {
  PackInfo* packInfo = nullptr;
  CategoryInfo* categoryInfo = nullptr;
  LevelData* levelData = nullptr;
  LevelSaveData levelSaveData;
};

}  // namespace verbora::Tessarel
