/*
 * Drives one crossword level from opening to completion. Starting up wires the boards and the
 * wheel to this controller, fills the catalogue, launches the word-list thread and then opens a
 * drawn level. A released word goes through OnWordSelected, which changes the level's save record
 * and asks the active board to show the result; hint reveals change the same record, and both
 * paths end in IsBoardComplete and completeLevel. The record in m_active is the shared state, so
 * the private helpers that read it without a check rely on their callers having found a level
 * open.
 */
#include "crossword/GameController.h"

#include "core/ActionsContainer.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "core/LogManager.h"
#include "crossword/LetterWheel.h"
#include "crossword/PanelCounters.h"
#include "crossword/SelectedLetters.h"
#include "crossword/UIAnimation.h"
#include "crossword/WordBoardGrid.h"
#include "crossword/WordBoardList.h"
#include "engine/core/Node.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/io/Random.h"

namespace verbora::Tessarel {
namespace {

GameController* g_instance = nullptr;
// Names the delayed completion call, so that openLevel can cancel exactly what completeLevel
// scheduled.
constexpr const char* kCompleteCall = "GameController.complete";

}  // namespace

GameController::GameController(io::Prefs& prefs) : m_prefs(prefs) {}
GameController::GameController() : GameController(io::Prefs::instance()) {}

GameController::~GameController() { stopExtraWordLoad(); }

GameController* GameController::Instance() { return g_instance; }

// A later controller leaves the pointer alone, and onDestroy clears it only for the controller
// that holds it.
void GameController::awake() {
  if (!g_instance) g_instance = this;
}

// Joins the worker and drops the coin subscription, whose callback captures this. The destructor
// stops the load again, which does nothing when the worker is already gone.
void GameController::onDestroy() {
  stopExtraWordLoad();
  m_coinUpdates.reset();
  if (g_instance == this) g_instance = nullptr;
}

void GameController::start() {
  // Must come before StartLevel, which searches the catalogue that createPanel fills and sets up
  // boards that createPanel initializes.
  createPanel();
  StartLevel(io::Random::instance().range(kFirstDrawnLevel, kDrawnLevelEnd));
  refreshCoins();
  // The panel's label follows every coin change (hints spend, coin cells pay).
  m_coinUpdates = ActionsContainer::onUpdateCoin.subscribe([this] { refreshCoins(); });
  m_prefs.setInt(kIsWrongWordKey, 0);
}

void GameController::update() { pollExtraWordLoad(); }

void GameController::createPanel() {
  if (m_created) return;
  m_created = true;
  // Looks the data controller up at payment time, so the callback holds no pointer to it. The true
  // flag adds coins; spend passes false to take them.
  auto payCoins = [](int coins) {
    if (DataController* data = DataController::Instance()) data->UpdateCoin(coins, true);
  };
  for (WordBoard* board : {static_cast<WordBoard*>(wordBoardGrid.get()),
                           static_cast<WordBoard*>(wordBoardList.get())}) {
    if (!board) continue;
    board->Initialize();
    board->OnWordBoardCellClicked = [this](int row, int col) { OnWordGridCellClicked(row, col); };
    board->OnCoinsAwarded = payCoins;
  }
  if (LetterWheel* wheel = letterWheel.get()) {
    wheel->Initialize();
    wheel->OnWordSelected = [this](const std::string& word) { OnWordSelected(word); };
    wheel->OnSelectedLettersUpdated = [this](const std::string& letters) {
      OnSelectedLettersUpdated(letters);
    };
    // A click handler configured on the wheel beforehand is kept.
    if (!wheel->playClick) wheel->playClick = [this] { playClick(); };
  }
  CreateCategoryLevelDatas(packInfos);
  startExtraWordLoad();
}

// ---- Extra-word list -------------------------------------------------------------

void GameController::startExtraWordLoad() {
  // Moves the list text into the worker instead of copying it; the clear below then gives the
  // moved-from string a known state.
  m_worker = std::make_unique<LoadExtraWordsWorker>(std::move(wordFile));
  wordFile.clear();
  // The thread works through a raw pointer, so m_worker may be reset only after the thread has
  // been joined. Both pollExtraWordLoad and stopExtraWordLoad keep that order.
  LoadExtraWordsWorker* worker = m_worker.get();
  m_workerThread = std::thread([worker] { worker->Run(); });
}

// Called each frame, yet it never waits for a running load: it returns until the worker reports
// that it has stopped. After the hand-off m_worker is null, so later frames leave at the first
// test.
void GameController::pollExtraWordLoad() {
  if (!m_worker || !m_worker->Stopped()) return;
  if (m_workerThread.joinable()) m_workerThread.join();
  // A null result means that the load failed. Play goes on, but no word can then be accepted as an
  // extra word.
  m_allWords = m_worker->takeWords();
  if (!m_allWords) io::logError("crossword", "the extra-word list could not be loaded");
  m_worker.reset();
}

// Asks the worker to stop before joining, so the join need not wait for the whole list. Destroying
// a std::thread that is still joinable would terminate the program. Repeated calls are harmless
// because each step checks its own state.
void GameController::stopExtraWordLoad() {
  if (m_worker) m_worker->Stop();
  if (m_workerThread.joinable()) m_workerThread.join();
  m_worker.reset();
}

// ---- Levels ---------------------------------------------------------------------------

bool GameController::StartLevel(int gameLevelNumber) {
  // With no matching position the function returns before touching any state, so a level that is
  // already open stays open.
  std::optional<LevelPosition> position = findLevelForNumber(packInfos, gameLevelNumber);
  if (!position) return false;
  openLevel(*position);
  return true;
}

// Replaces the open level and resets what belonged to the previous one before the views are set
// up. The position is used as an index without a range check, so it must come from
// findLevelForNumber on the same packInfos.
void GameController::openLevel(const LevelPosition& position) {
  PackInfo& pack = packInfos[static_cast<std::size_t>(position.pack)];
  CategoryInfo& category = pack.categoryInfos[static_cast<std::size_t>(position.category)];
  LevelData& level = category.LevelDatas[static_cast<std::size_t>(position.level)];
  // The active level points into packInfos and its nested vectors. Resizing or replacing them
  // while the level is open would leave these pointers dangling.
  m_active.emplace(ActiveLevel{&pack, &category, &level, LevelSaveData(level)});
  m_completed = false;
  // A level opened within the 2 s after a completion would otherwise still get the previous
  // level's complete panel.
  cancelInvoke(kCompleteCall);
  if (m_selectingHint) {
    m_selectingHint = false;
    if (UIController* ui = UIController::Instance()) ui->UpdatePlayerSelectingHint(false);
  }
  if (level.LevelType() == Type::Grid) {
    if (WordBoardGrid* grid = wordBoardGrid.get()) grid->Setup(*m_active);
    if (WordBoardList* list = wordBoardList.get()) list->Clear();
  } else {
    if (WordBoardList* list = wordBoardList.get()) list->Setup(*m_active);
    if (WordBoardGrid* grid = wordBoardGrid.get()) grid->Clear();
  }
  if (ExtraWords* counter = extraWords.get())
    counter->SetNumExtraWordsFound(m_active->levelSaveData.extraWords);
  if (LetterWheel* wheel = letterWheel.get()) wheel->Setup(*m_active);
  ActionsContainer::onGameReadyToPlay.raise();
}

bool GameController::isGrid() const {
  return m_active && m_active->levelData->LevelType() == Type::Grid;
}

WordBoard* GameController::activeBoard() const {
  if (!m_active) return nullptr;
  return isGrid() ? static_cast<WordBoard*>(wordBoardGrid.get())
                  : static_cast<WordBoard*>(wordBoardList.get());
}

// ---- Words ------------------------------------------------------------------------------

void GameController::OnSelectedLettersUpdated(const std::string& letters) {
  SelectedLetters* strip = selectedLetters.get();
  if (!strip) return;
  strip->SetSelectedLetters(
      letters, m_active && m_active->packInfo ? m_active->packInfo->color : ui::Color::white());
}

// The order of the tests decides the verdict. Words already found come first, so a repeat is
// neither rewarded nor counted as wrong; board words come before extra words, so a level word that
// is also in the list counts for the board.
GameController::Verdict GameController::OnWordSelected(const std::string& word) {
  if (!m_active) return Verdict::Wrong;
  LevelSaveData& record = m_active->levelSaveData;
  SelectedLetters* strip = selectedLetters.get();
  const WordData* target = m_active->levelData->GetLevelWordData(word);
  if (record.isFound(word)) {
    if (strip) strip->FadeOutContainer();
    if (target) {
      if (WordBoard* board = activeBoard()) board->ShakeWord(*target);
    } else {
      shakeExtraWordCounter();
    }
    return Verdict::AlreadyFound;
  }
  if (target) {
    LogManager::show("Correct Word found");
    // May complete the level at once, in which case the "Complete" sound is requested before
    // "CorrectWord" below.
    FoundWord(*target);
    if (strip) {
      strip->FadeOutBackground();
      strip->FadeUpText();
    }
    playSound("CorrectWord");
    return Verdict::BoardWord;
  }
  // The lookup uses the lower-case form, so the set is expected to hold lower-case words. Until
  // the set arrives this branch is skipped.
  if (m_allWords && m_allWords->count(toLowerAscii(word))) {
    FoundExtraWord(word);
    if (strip) {
      strip->FadeOutBackground();
      if (ExtraWords* counter = extraWords.get()) strip->FadeTextTo(counter->node());
    }
    playSound("ExtraWord");
    return Verdict::ExtraWord;
  }
  if (isShorterThanEveryWord(word)) {
    // A tap or a short slip is not a guess: judging it wrong would take the
    // flawless bonus for touching the wheel.
    if (strip) strip->FadeOutContainer();
    return Verdict::NoAttempt;
  }
  if (strip) strip->Shake();
  // completeLevel grants the flawless bonus only while this count is 0, so a single wrong word
  // forfeits it.
  m_prefs.setInt(kIsWrongWordKey, m_prefs.getInt(kIsWrongWordKey, 0) + 1);
  playSound("WrongWord");
  return Verdict::Wrong;
}

bool GameController::isShorterThanEveryWord(const std::string& word) const {
  // Zero stands for "no length seen yet". Lengths 5, 3 and 4 give a shortest of 3, so a two-letter
  // selection is no attempt while a three-letter one is judged. With no words it stays 0 and the
  // result is false.
  std::size_t shortest = 0;
  for (const WordData& target : m_active->levelData->Words()) {
    const std::size_t length = static_cast<std::size_t>(target.length());
    if (shortest == 0 || length < shortest) shortest = length;
  }
  return word.size() < shortest;
}

// Records the word, writes its letters into the grid and then collects the crossing words they
// completed. The cells must be written first, because CheckForFoundWords reads them to see what is
// filled.
void GameController::FoundWord(const WordData& target) {
  LevelSaveData& record = m_active->levelSaveData;
  record.foundWords.push_back(target.Word);
  WordBoard* board = activeBoard();
  if (isGrid()) {
    for (int k = 0; k < target.length(); ++k) {
      record.setCell(target.rowOf(k), target.colOf(k), target.Word[static_cast<std::size_t>(k)]);
    }
    for (const WordData* crossing : CheckForFoundWords(target)) {
      if (board) board->ShowWord(*crossing);
    }
  }
  if (board) board->ShowWord(target);
  if (IsBoardComplete()) completeLevel();
}

void GameController::FoundExtraWord(const std::string& word) {
  LevelSaveData& record = m_active->levelSaveData;
  record.extraWords += 1;
  // Extra words share foundWords with the board words, which is how OnWordSelected recognizes a
  // repeated one.
  record.foundWords.push_back(word);
  if (ExtraWords* counter = extraWords.get()) counter->SetNumExtraWordsFound(record.extraWords);
}

// Looks at the words that run across the given one and records those whose cells are now all
// filled. If a vertical word supplies the last missing letter of a horizontal one, the horizontal
// word becomes found without being spelled. The caller must show the returned words on the board.
std::vector<const WordData*> GameController::CheckForFoundWords(const WordData& word) {
  std::vector<const WordData*> completed;
  LevelSaveData& record = m_active->levelSaveData;
  LevelData& level = *m_active->levelData;
  for (int k = 0; k < word.length(); ++k) {
    const WordData* crossing =
        level.GetLevelWordData(!word.IsVerticalOnBoard, word.rowOf(k), word.colOf(k));
    if (!crossing || record.isFound(crossing->Word)) continue;
    bool filled = true;
    for (int j = 0; j < crossing->length() && filled; ++j) {
      char cell = record.cellAt(crossing->rowOf(j), crossing->colOf(j));
      filled = cell != LevelSaveData::kEmptyCell && cell != LevelSaveData::kNoCell;
    }
    if (!filled) continue;
    record.foundWords.push_back(crossing->Word);
    completed.push_back(crossing);
  }
  return completed;
}

// More than a query: when all level words are found it also passes the found list, extra words
// included, to the host.
bool GameController::IsBoardComplete() {
  LevelSaveData& record = m_active->levelSaveData;
  for (const WordData& word : m_active->levelData->Words()) {
    if (!record.isFound(word.Word)) return false;
  }
  LogManager::show("Level complete at GameController");
  if (host.setDictionaryWords) host.setDictionaryWords(record.foundWords);
  return true;
}

void GameController::completeLevel() {
  // A level completes once: later reveals or words cannot pay it twice.
  if (m_completed) return;
  m_completed = true;
  if (m_selectingHint) {
    m_selectingHint = false;
    if (UIController* ui = UIController::Instance()) ui->UpdatePlayerSelectingHint(false);
  }
  if (DataController* data = DataController::Instance()) {
    // Three extra words and no wrong guess give 3 + 5 = 8; with one wrong guess the bonus is 3.
    data->totalBonus = m_active->levelSaveData.extraWords;
    if (m_prefs.getInt(kIsWrongWordKey, 0) == 0) data->totalBonus += kFlawlessBonus;
  }
  playSound("Complete");
  cancelInvoke(kCompleteCall);
  invoke(kCompleteCall, kCompleteDelay, [this] {
    if (host.showLevelComplete) host.showLevelComplete();
  });
}

void GameController::shakeExtraWordCounter() {
  ExtraWords* counter = extraWords.get();
  if (!counter) return;
  engine::Node& node = counter->node();
  // Takes the handle and the resting place as parameters, which the coroutine frame keeps across
  // its waits; captures would live in the lambda object, which is gone when this function returns.
  // The handle is resolved again at each step because the counter may be destroyed meanwhile. Five
  // steps of 0.05 s make 0.25 s, ending at offset 0.
  auto sequence = [](engine::NodeHandle handle, double home) -> engine::Task {
    for (double offset : {kCounterShakeOffset, -kCounterShakeOffset, kCounterShakeOffset,
                          -kCounterShakeOffset, 0.0}) {
      if (engine::Node* n = handle.get())
        UIAnimation::PositionX(*n, home + offset, kCounterShakeStep).Play();
      co_await engine::Component::wait(kCounterShakeStep);
    }
  };
  // The resting place is read once, so that a shake started while another
  // runs does not walk the counter away.
  double home = node.anchoredPosition().x;
  if (m_counterHomeKnown) home = m_counterHomeX;
  m_counterHomeKnown = true;
  m_counterHomeX = home;
  startTask(sequence(node.handle(), home));
}

// ---- Sounds and coins -----------------------------------------------------------------------

void GameController::playSound(const std::string& tag) {
  // A host handler replaces the AudioManager, so a sound is not played twice.
  if (host.playSound) {
    host.playSound(tag);
  } else if (AudioManager* audio = AudioManager::Instance()) {
    audio->onPlaySound(tag);
  }
}

void GameController::playClick() {
  if (host.playClick) {
    host.playClick();
  } else if (AudioManager* audio = AudioManager::Instance()) {
    audio->onBtnClick();
  }
}

void GameController::refreshCoins() {
  DataController* data = DataController::Instance();
  CoinController* coins = CoinController::Instance();
  if (data && coins) coins->SetCoinsText(data->totalCoin);
}

}  // namespace verbora::Tessarel
