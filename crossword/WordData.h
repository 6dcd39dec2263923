#pragma once
// WordData: one target word of a crossword level, as read from the level
// file. On a Grid level it also carries where the word lies on the board;
// the end cell is derived from the start, the direction and the length.
// A plain value; any thread.

#include "engine/io/JsonRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace verbora::Tessarel {

// The kind of a crossword level (the numbers are those of the level file).
enum class Type { Grid = 0, List = 1 };

struct WordData {
  WordData() = default;
  // Builds a word from one object of the level file's "words" array. Keys
  // that are missing or of another JSON type read as empty, 0 or false; on
  // a List level the grid keys are not read at all.
  WordData(const io::Json& node, Type levelType);

  // Number of letters (bytes: level files spell words in ASCII).
  int length() const { return static_cast<int>(Word.size()); }
  // The 0-based board cell of letter `k` (Grid levels).
  int rowOf(int k) const { return BoardRowStartIndex + (IsVerticalOnBoard ? k : 0); }
  int colOf(int k) const { return BoardColStartIndex + (IsVerticalOnBoard ? 0 : k); }

  std::string Word;
  bool AwardCoins = false;
  bool IsVerticalOnBoard = false;
  int BoardRowStartIndex = 0;
  int BoardColStartIndex = 0;
  int BoardRowEndIndex = 0;
  int BoardColEndIndex = 0;
  // Grid only (empty-but-present there); absent on List levels.
  std::optional<std::vector<int>> CoinIndices;
};

}  // namespace verbora::Tessarel
