/*
 * Fills a word from its JSON object, stopping after the common fields unless the level is a Grid.
 */
#include "crossword/WordData.h"

#include "crossword/JsonRead.h"

namespace verbora::Tessarel {

WordData::WordData(const io::Json& node, Type levelType) {
  Word = readText(node, "word");
  AwardCoins = readBool(node, "awardCoins");
  if (levelType != Type::Grid) return;
  IsVerticalOnBoard = readBool(node, "vertical");
  BoardRowStartIndex = readInt(node, "rowIndex");
  BoardColStartIndex = readInt(node, "colIndex");
  // The end cell is inclusive, hence length - 1: a vertical word of 4 letters from row 2, column 5
  // ends at row 5, column 5. An empty word ends one cell before its start.
  const int last = length() - 1;
  BoardRowEndIndex = BoardRowStartIndex + (IsVerticalOnBoard ? last : 0);
  BoardColEndIndex = BoardColStartIndex + (IsVerticalOnBoard ? 0 : last);
  std::vector<int> coins;
  auto it = node.is_object() ? node.find("coinIndices") : node.end();
  if (node.is_object() && it != node.end() && it->is_array()) {
    for (const io::Json& value : *it) {
      if (value.is_number()) coins.push_back(value.get<int>());
    }
  }
  CoinIndices = std::move(coins);
}

}  // namespace verbora::Tessarel
