#pragma once
// LevelData: one crossword level of the catalogue. It keeps the level file's
// text and parses it on the first access to any parsed field, so a catalogue
// of hundreds of levels costs nothing until a level is opened. After parsing
// the words are sorted shortest first (equal lengths by the locale's string
// collation): the order in which hints choose words and the word list lays
// them out.
//
// Text that is not JSON, or keys of the wrong type, read as an empty level
// (an error line is logged) rather than throwing into the game loop.
//
// Owned by its CategoryInfo; main thread only (parsing mutates it).

#include "crossword/WordData.h"

#include <string>
#include <vector>

namespace verbora::Tessarel {

class LevelData {
 public:
  LevelData() = default;
  // Stores the level text; parsing is deferred.
  explicit LevelData(std::string contents) : levelFileContents(std::move(contents)) {}

  // Parsed fields; each parses the text first if that has not happened yet.
  // References stay valid as long as this LevelData.
  const std::string& Id();
  Type LevelType();
  const std::string& Letters();
  const std::vector<WordData>& Words();
  int BoardRows();
  int BoardCols();

  // The first word equal to `word` ignoring (ASCII) case, or nullptr.
  const WordData* GetLevelWordData(std::string_view word);
  // The first word running in the given direction whose cells enclose
  // (row, col), or nullptr: the crossing word at a cell.
  const WordData* GetLevelWordData(bool isVertical, int row, int col);
  // The first word of either direction enclosing (row, col), with the
  // cell's letter index in it; letterIndex is 0 when none is found.
  const WordData* GetLevelWordData(int row, int col, int& letterIndex);

  // Parses now if not done yet.
  void ensureLoaded();

  std::string levelFileContents;
  bool isLoaded = false;

  int PackIndex = 0;
  int CategoryIndex = 0;
  int LevelIndex = 0;
  int GameLevelNumber = 0;
  int PackLevelNumber = 0;
  int CategoryLevelNumber = 0;

 private:
  void parse();

  std::string m_id;
  Type m_levelType = Type::Grid;
  std::string m_letters;
  std::vector<WordData> m_words;
  int m_boardRows = 0;
  int m_boardCols = 0;
};

// Lower-cases ASCII letters (the level files and the word list are ASCII).
std::string toLowerAscii(std::string_view text);

}  // namespace verbora::Tessarel
