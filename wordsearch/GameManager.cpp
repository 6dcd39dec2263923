/*
 * Builds the word-search board and answers lookups on it. GameStart clears the last game's state,
 * tasks and children, SetGridLayout parses the grid size, and SpawnGridObjs creates the cells and
 * hint rows from questionBank before raising onGameReadyToPlay. Cells sit in m_cells in reading
 * order and rows in m_rows in creation order; the lookups further down index these two vectors.
 * Event subscriptions last from onEnable to onDisable, and start and GameStart renew the
 * carousel's one if the carousel has changed.
 */
#include "wordsearch/GameManager.h"

#include "core/ActionsContainer.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "core/SettingsKeys.h"
#include "core/SoundPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/PointerRouter.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/ScrollSnap.h"
#include "wordsearch/HintScript.h"
#include "wordsearch/Letters.h"
#include "wordsearch/MouseDetect.h"
#include "wordsearch/ProgressKeys.h"
#include "wordsearch/UpperSpelling.h"

namespace verbora {

using engine::Node;

namespace {
GameManager* g_instance = nullptr;
}  // namespace

GameManager::GameManager(io::Prefs& prefs) : m_prefs(prefs) {}

GameManager::GameManager() : m_prefs(io::Prefs::instance()) {}

GameManager* GameManager::Instance() { return g_instance; }

void GameManager::awake() {
  if (!g_instance) g_instance = this;
}

void GameManager::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

void GameManager::onEnable() {
  m_powersChanged = ActionsContainer::onUpdatePowers.subscribe([this] { LifelineCoins(); });
  // The balance label follows every change, not only the one at start.
  m_coinsChanged = ActionsContainer::onUpdateCoin.subscribe([this] { applyCoinsLabel(); });
  connectCarousel();
}

void GameManager::connectCarousel() {
  // The board builder sets SimpleScroll after adding this component (so after
  // onEnable), and a rebuilt board may bring another carousel: connect to
  // whichever carousel is set now, once.
  ui::ScrollSnap* carousel = SimpleScroll.get();
  // Both tests are needed: the pointer catches a swapped carousel, and isActive catches a
  // subscription that onDisable has dropped.
  if (!carousel || (m_settle.isActive() && m_settledCarousel == carousel)) return;
  m_settledCarousel = carousel;
  m_settle = carousel->onSettle().subscribe([this](int) {
    if (!m_building) checkLenceMethod();
  });
}

void GameManager::onDisable() {
  m_powersChanged.reset();
  m_coinsChanged.reset();
  m_settle.reset();
  m_settledCarousel = nullptr;
}

void GameManager::start() {
  connectCarousel();
  stopTouchParticles();
  applyCoinsLabel();
  LifelineCoins();
}

void GameManager::lateUpdate() {
  Node* follower = TouchFollower.get();
  if (!follower) return;
  engine::PointerRouter& pointer = engine().pointer();
  // While nothing is pressed, or clickable is false, the follower stays where it last was.
  if (clickable && pointer.isPressed()) follower->setWorldPosition(pointer.position());
}

void GameManager::applyCoinsLabel() {
  ui::Label* label = Coins.get();
  DataController* data = DataController::Instance();
  if (label && data) label->setText(std::to_string(data->totalCoin));
}

// ---- Construction -------------------------------------------------------------

void GameManager::GameStart() {
  connectCarousel();
  OnPanelCenterLock = false;
  if (DataController* data = DataController::Instance()) data->WrongWord = 0;
  completeWord = 0;
  // Not in the original list, but a second GameStart on the same scene must
  // not colour its first word with the last board's palette position.
  CurrentColorNumber = 0;
  m_lastFoundPalette = 0;
  FocusHintNumber = 0;
  PointerOut = false;
  TouchEnable = false;
  CurrentCell.reset();
  LastCell.reset();
  FirstTouchObject.reset();
  DiagonalObj.reset();
  CurrentWordObj.clear();
  AlldataGet = false;
  m_finishShown = false;
  clickable = false;
  CountCell = 0;
  if (ui::Button* skip = SkipLevel.get()) skip->setInteractable(false);
  if (Node* price = SkipCoins.get()) price->setActive(false);
  TotalWord = 0;
  // The carousel stays disabled while it has no rows; SpawnGridObjs enables it again once the new
  // ones exist.
  if (ui::ScrollSnap* carousel = SimpleScroll.get()) carousel->setEnabled(false);

  // Ends the last board's sequences and its pending checkExtraHiddenRewards before the cells and
  // rows go. This must precede SetGridLayout, because SpawnGridObjs schedules the new board's
  // check and a later cancel would remove it.
  stopAllTasks();
  cancelInvoke();

  if (ui::GridLayout* grid = gridLayoutGroup.get()) DestroyChildObj(grid->node());
  if (Node* rows = HintParent.get()) DestroyChildObj(*rows);
  m_cells.clear();
  m_rows.clear();
  levelWords.clear();
  if (UpperSpelling* strip = upperSpelling.get()) strip->clearAllChild();

  SetGridLayout();

  if (ui::Image* bar = ProgressBar.get()) {
    bar->setFillAmount(m_prefs.getFloat(ProgressKeys::kProgress, 0.0f));
  }
}

void GameManager::SetGridLayout() {
  DataController* data = DataController::Instance();
  const std::string gridType = data ? data->questionBank.grid_type : std::string();
  std::optional<GridSize> size = parseGridType(gridType);
  if (!size) {
    // The board does not validate content; an unreadable size builds a board
    // without cells rather than guessing one.
    io::logWarning("wordsearch", "unreadable grid_type", {{"grid_type", gridType}});
    size = GridSize{0, 0};
  }
  colume = size->columns;
  Rows = size->rows;
  SpawnGridObjs(colume, Rows);
}

// Sizes go by cell count, not by shape: 5 x 5 = 25 gives 160, 6 x 6 = 36 gives 150 and 8 x 8 = 64
// gives 90. Counts between the bands, such as 40, and those above 64 get 100.
int GameManager::CalculateCellSize(int gridSize) {
  if (gridSize < 26) return 160;
  if (gridSize >= 30 && gridSize <= 36) return 150;
  if (gridSize >= 42 && gridSize <= 49) return 120;
  if (gridSize >= 56 && gridSize <= 64) return 90;
  return 100;
}

void GameManager::DestroyChildObj(Node& container) {
  // Destruction takes effect at the end of the frame; deactivating first
  // takes the old children out of layouts, carousels and lookups at once, so
  // a board rebuilt in the same frame never sees them.
  for (std::size_t i = 0; i < container.childCount(); ++i) container.child(i).setActive(false);
  container.destroyChildren();
}

// Appends the row to m_rows, so creation order decides its index. The node is named after the
// word, which SpawnGridObjs reads back when it copies a row. initialise() is left to the caller,
// since the row's number, colour and clone flags are set after this returns.
HintScript& GameManager::createRow(const std::string& word, const std::vector<std::string>& clues,
                                   const std::string& numberSet) {
  Node& parent = HintParent ? *HintParent.get() : node();
  Node& rowNode = HintTemplate.instantiate(parent, word);
  HintScript* row = rowNode.getComponent<HintScript>();
  if (!row) row = &rowNode.addComponent<HintScript>();
  row->hints = clues;
  row->numberSet = numberSet;
  row->board = handleAs<GameManager>();
  m_rows.push_back(row->handleAs<HintScript>());
  return *row;
}

void GameManager::SpawnGridObjs(int col, int row) {
  m_building = true;
  ui::GridLayout* grid = gridLayoutGroup.get();
  Node& gridNode = grid ? grid->node() : node();
  const int n = col * row;
  if (grid) {
    // An empty board has col 0, so the layout gets at least one column; the cell loop below then
    // runs zero times and never divides by col.
    grid->setColumnCount(col > 0 ? col : 1);
    grid->setCellSize(static_cast<double>(CalculateCellSize(n)));
  }

  m_cells.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Nodes are numbered from 1 while row and col count from 0: with 5 columns, i = 7 makes node
    // "8" at row 1, col 2.
    Node& cellNode = WordTemplate.instantiate(gridNode, std::to_string(i + 1));
    MouseDetect* cell = cellNode.getComponent<MouseDetect>();
    if (!cell) cell = &cellNode.addComponent<MouseDetect>();
    cell->row = i / col;
    cell->col = i % col;
    cell->board = handleAs<GameManager>();
    cell->SetImg = SetImg;
    cell->levelFinishCellImage = levelFinishCellImage;
    cell->TextColor = cellTextColor;
    m_cells.push_back(cell->handleAs<MouseDetect>());
  }

  DataController* data = DataController::Instance();
  // Without a DataController the level is this empty one, so the build still runs to its end and
  // reports ready, only without words or rows.
  static const LevelData kNoLevel;
  const LevelData& level = data ? data->questionBank : kNoLevel;

  // Every character of the words, in order, against every position piece, in
  // order: a piece that names no cell still uses up its character.
  std::vector<std::string> letters;
  std::vector<PositionPiece> pieces;
  for (const WordDetails& word : level.words) {
    std::vector<std::string> wordLetters = splitLetters(word.word);
    letters.insert(letters.end(), wordLetters.begin(), wordLetters.end());
    std::vector<PositionPiece> wordPieces = splitGridPosition(word.word_gridposition, n);
    pieces.insert(pieces.end(), wordPieces.begin(), wordPieces.end());
    levelWords.push_back(word.word);
  }
  // If the second of three pieces for "CAT" names no cell, C and T are placed and A is dropped.
  // The index j runs across the whole level, so pairing relies on every word having as many pieces
  // as letters. Where two pieces name the same cell, the later one sets its name and number.
  for (std::size_t j = 0; j < pieces.size(); ++j) {
    if (!pieces[j].cell) continue;
    MouseDetect* cell = m_cells[static_cast<std::size_t>(*pieces[j].cell - 1)].get();
    if (j < letters.size()) cell->node().setName(letters[j]);
    cell->AllOverNumber = trimmed(pieces[j].text);
  }
  // Runs after the loop above so that each cell already has its final name and AllOverNumber.
  for (auto& cell : m_cells) cell->initialise();

  for (const WordDetails& word : level.words) {
    // Clues are taken in pairs, one row per pair: three hints make two rows, the second with a
    // single clue, and add 2 to TotalWord. A word without hints gets no row and is not counted.
    for (std::size_t h = 0; h < word.hint.size(); h += 2) {
      std::vector<std::string> clues{word.hint[h]};
      if (h + 1 < word.hint.size()) clues.push_back(word.hint[h + 1]);
      TotalWord += 1;
      HintScript& hintRow = createRow(word.word, clues, word.word_gridposition);
      hintRow.cloneHintNumber = TotalWord - 1;
      hintRow.wordColor = paletteAt(WordColor, TotalWord - 1);
    }
  }
  showRemainingWords();

  // The longest word (the first of equally long ones) carries the hidden reward.
  std::size_t longest = 0;
  std::size_t longestLength = 0;
  for (std::size_t w = 0; w < level.words.size(); ++w) {
    std::size_t length = splitLetters(level.words[w].word).size();
    if (length > longestLength) {
      longest = w;
      longestLength = length;
    }
  }
  if (!level.words.empty() && longest < m_rows.size()) m_rows[longest]->isHighestLetters = true;

  if (m_rows.size() == 2) {
    // A two-word board shows each row twice so the carousel has room to turn.
    for (auto& original : m_rows) original->clone = true;
    for (int copyOf = 0; copyOf < 2; ++copyOf) {
      // source refers to the component, not to the handle in m_rows, so it stays valid when
      // createRow grows that vector. The copies land at indexes 2 and 3 and point back through
      // cloneHintNumber to 0 and 1. TotalWord stays 2, so a copy is not another word to find, and
      // isHighestLetters is not carried over.
      HintScript& source = *m_rows[static_cast<std::size_t>(copyOf)];
      std::string word = source.node().name();
      HintScript& copy = createRow(word, source.hints, source.numberSet);
      copy.cloneHintNumber = copyOf;
      copy.cloneHint = true;
      copy.clone = true;
      copy.wordColor = source.wordColor;
    }
  }
  // Waits until copies exist and the flags are set, so that originals and copies alike are
  // initialised with their final values.
  for (auto& hintRow : m_rows) hintRow->initialise();

  if (UpperSpelling* strip = upperSpelling.get()) strip->collectTargets();
  if (ui::ScrollSnap* carousel = SimpleScroll.get()) {
    carousel->setEnabled(true);
    // Done while m_building is still true, so a settle raised during the jump does not reach
    // checkLenceMethod.
    if (!m_rows.empty()) carousel->jumpToPanel(0);
  }
  m_building = false;

  AlldataGet = true;
  if (data) data->onShowLoading(false, "", "");
  invoke("checkExtraHiddenRewards", kHiddenRewardCheckDelay, &GameManager::checkExtraHiddenRewards);
  // Raised last, so listeners find the rows initialised, AlldataGet true and m_building cleared.
  ActionsContainer::onGameReadyToPlay.raise();
}

// ---- Queries -------------------------------------------------------------------

MouseDetect* GameManager::cellAt(CellPosition position) const {
  // The column needs its own check: with 5 columns, row 0 col 5 would otherwise give index 5,
  // which is the first cell of row 1.
  if (position.row < 0 || position.col < 0 || position.row >= Rows || position.col >= colume) {
    return nullptr;
  }
  std::size_t index = static_cast<std::size_t>(position.row * colume + position.col);
  return index < m_cells.size() ? m_cells[index].get() : nullptr;
}

MouseDetect* GameManager::cellByNumber(int number) const {
  if (number < 1 || static_cast<std::size_t>(number) > m_cells.size()) return nullptr;
  return m_cells[static_cast<std::size_t>(number - 1)].get();
}

std::vector<MouseDetect*> GameManager::cells() const {
  std::vector<MouseDetect*> out;
  out.reserve(m_cells.size());
  for (const auto& cell : m_cells) {
    // Cells that are gone are skipped, so a position in this list need not match the cell's
    // number.
    if (MouseDetect* c = cell.get()) out.push_back(c);
  }
  return out;
}

HintScript* GameManager::hintRow(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_rows.size()) return nullptr;
  return m_rows[static_cast<std::size_t>(index)].get();
}

int GameManager::currentPanel() const {
  ui::ScrollSnap* carousel = SimpleScroll.get();
  int panel = carousel ? carousel->currentPanel() : 0;
  // A negative panel counts as 0; on a board without rows hintRow(0) then gives null, so callers
  // of currentHintRow must check for it.
  return panel < 0 ? 0 : panel;
}

HintScript* GameManager::currentHintRow() const { return hintRow(currentPanel()); }

int GameManager::indexOfRow(const HintScript& row) const {
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    // Compares identity, not the word, so on a two-word board a copy yields its own index, 2 or 3,
    // rather than its original's.
    if (m_rows[i].get() == &row) return static_cast<int>(i);
  }
  return -1;
}

std::vector<MouseDetect*> GameManager::trail() const {
  std::vector<MouseDetect*> out;
  out.reserve(CurrentWordObj.size());
  for (const auto& cell : CurrentWordObj) {
    if (MouseDetect* c = cell.get()) out.push_back(c);
  }
  return out;
}

ui::Color GameManager::paletteAt(const std::vector<ui::Color>& palette, int index) {
  if (palette.empty()) return ui::Color::white();
  int size = static_cast<int>(palette.size());
  // Adding size before the second remainder keeps negative indexes in range: with 4 colours, -1
  // gives -1, then 3, and 5 gives 1.
  int wrapped = ((index % size) + size) % size;
  return palette[static_cast<std::size_t>(wrapped)];
}

bool GameManager::isSoundOn(const io::Prefs& prefs) {
  if (AudioManager* audio = AudioManager::Instance()) return audio->isGameSound;
  // The stored flag is inverted: 0 means on, so a player who has never set it has sound. It is
  // read only when there is no AudioManager.
  return prefs.getInt(SettingsKeys::kIsSound, 0) == 0;
}

void GameManager::playClip(int clip) {
  if (!AudioSource || clip < 0 || clip >= static_cast<int>(AudioClip.size())) return;
  if (isSoundOn(m_prefs)) AudioSource->playOneShot(AudioClip[static_cast<std::size_t>(clip)]);
}

void GameManager::playTouchParticles() {
  for (auto& emitter : TouchParticleSystem) {
    // An emitter that is already playing is left alone, so repeated calls during one trace do not
    // call play() on it again.
    if (ui::ParticleEmitter* e = emitter.get(); e && !e->isPlaying()) e->play();
  }
}

void GameManager::stopTouchParticles() {
  for (auto& emitter : TouchParticleSystem) {
    if (ui::ParticleEmitter* e = emitter.get()) e->stop();
  }
}

}  // namespace verbora
