#pragma once
// WordBoardList: a List level drawn as columns of words, one row of cells
// per word, shortest words first. Up to maxNumberOfColumns columns of about
// preferredWordsPerColumn words; the first columns take one word more when
// the words do not divide evenly. The whole block is scaled down (never up)
// to fit the board's area. Cells are keyed by each word's Word, so a level
// must not repeat a word.
//
// A component on the board's area node; holders and cells come from pools.
// Main thread only.

#include "crossword/ObjectPool.h"
#include "crossword/WordBoard.h"

#include <map>
#include <string>

namespace verbora::Tessarel {

class WordBoardList : public WordBoard {
 public:
  // How many words each column takes for N words (see the type comment).
  static std::vector<int> columnSizes(int wordCount, int maxNumberOfColumns,
                                      int preferredWordsPerColumn);

  void Initialize() override;
  void Setup(ActiveLevel& level) override;
  void Clear() override;
  std::vector<WordBoardCell*> GetWordGridCells(const WordData& wordData) override;

  int maxNumberOfColumns = 3;
  int preferredWordsPerColumn = 5;
  int spaceBetweenLetters = 5;
  int spaceBetweenRows = 10;
  int spaceBetweenColumns = 20;
  // Makes one cell node (with a WordBoardCell); WordBoardCell::createDefault
  // when empty. Its size is the size of a cell in the list.
  ObjectPool::Factory wordBoardCellTemplate;

 protected:
  void lateUpdate() override;

 private:
  void fitToParent();

  ObjectPool cellHolderPool;
  ObjectPool wordBoardCellPool;
  engine::NodeHandle boardContainer;
  std::map<std::string, std::vector<engine::ComponentHandle<WordBoardCell>>> wordBoardCells;
  engine::Vec2 m_blockSize;
  engine::Vec2 m_fittedParentSize;
  bool m_initialized = false;
};

}  // namespace verbora::Tessarel
