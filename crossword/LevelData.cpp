/*
 * Turns a level's JSON text into typed fields and answers word lookups on them. Each getter goes
 * through ensureLoaded, which runs parse on first use, and the lookups get the same through
 * Words(). parse sorts the words once, and each lookup is then a linear scan in that order, so the
 * first match wins.
 */
#include "crossword/LevelData.h"

#include "crossword/JsonRead.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <locale>

namespace verbora::Tessarel {

std::string toLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

void LevelData::ensureLoaded() {
  if (!isLoaded) parse();
}

void LevelData::parse() {
  // Set before parsing, so text that fails to parse is logged once and not parsed again on each
  // access.
  isLoaded = true;
  io::Json json = io::Json::parse(levelFileContents, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded() || !json.is_object()) {
    io::logError("crossword", "level text is not a JSON object", {{"game_level", GameLevelNumber}});
    json = io::Json::object();
  }
  m_id = readText(json, "id");
  m_levelType = readInt(json, "type") == 1 ? Type::List : Type::Grid;
  m_letters = readText(json, "letters");
  m_words.clear();
  auto words = json.find("words");
  if (words != json.end() && words->is_array()) {
    for (const io::Json& element : *words) m_words.emplace_back(element, m_levelType);
  }
  const auto& collate = std::use_facet<std::collate<char>>(std::locale());
  std::stable_sort(m_words.begin(), m_words.end(),
                   [&collate](const WordData& a, const WordData& b) {
                     // Length decides first: "TEA" comes before "NEAT" because 3 < 4. Collation
                     // only settles equal lengths, and the stable sort keeps file order for words
                     // that compare equal.
                     if (a.Word.size() != b.Word.size()) return a.Word.size() < b.Word.size();
                     return collate.compare(a.Word.data(), a.Word.data() + a.Word.size(),
                                            b.Word.data(), b.Word.data() + b.Word.size()) < 0;
                   });
  if (m_levelType == Type::Grid) {
    // Negative counts become 0, because LevelSaveData casts them to an unsigned size, where -1
    // would turn into a huge allocation.
    m_boardRows = std::max(0, readInt(json, "rowCount"));
    m_boardCols = std::max(0, readInt(json, "colCount"));
  } else {
    m_boardRows = 0;
    m_boardCols = 0;
  }
}

const std::string& LevelData::Id() {
  ensureLoaded();
  return m_id;
}
Type LevelData::LevelType() {
  ensureLoaded();
  return m_levelType;
}
const std::string& LevelData::Letters() {
  ensureLoaded();
  return m_letters;
}
const std::vector<WordData>& LevelData::Words() {
  ensureLoaded();
  return m_words;
}
int LevelData::BoardRows() {
  ensureLoaded();
  return m_boardRows;
}
int LevelData::BoardCols() {
  ensureLoaded();
  return m_boardCols;
}

const WordData* LevelData::GetLevelWordData(std::string_view word) {
  const std::string wanted = toLowerAscii(word);
  for (const WordData& data : Words()) {
    if (toLowerAscii(data.Word) == wanted) return &data;
  }
  return nullptr;
}

const WordData* LevelData::GetLevelWordData(bool isVertical, int row, int col) {
  for (const WordData& data : Words()) {
    if (data.IsVerticalOnBoard != isVertical) continue;
    // Start and end cells are both inclusive.
    if (data.BoardRowStartIndex <= row && row <= data.BoardRowEndIndex &&
        data.BoardColStartIndex <= col && col <= data.BoardColEndIndex) {
      return &data;
    }
  }
  return nullptr;
}

// Where two words cross, the one sorted earlier is returned. A vertical word starting at row 2
// gives letterIndex 4 - 2 = 2 for a cell in row 4.
const WordData* LevelData::GetLevelWordData(int row, int col, int& letterIndex) {
  letterIndex = 0;
  for (const WordData& data : Words()) {
    if (data.BoardRowStartIndex <= row && row <= data.BoardRowEndIndex &&
        data.BoardColStartIndex <= col && col <= data.BoardColEndIndex) {
      letterIndex =
          data.IsVerticalOnBoard ? row - data.BoardRowStartIndex : col - data.BoardColStartIndex;
      return &data;
    }
  }
  return nullptr;
}

}  // namespace verbora::Tessarel
