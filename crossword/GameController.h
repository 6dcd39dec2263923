#pragma once
// GameController: runs one crossword bonus level inside the game screen's
// crossword panel. Before its first frame it builds the catalogue, starts
// loading the extra-word list on a worker thread, draws a game-level number
// in [200, 600) and opens that crossword; it wires the letter wheel to the
// board, judges every released word (board word, extra word, already found,
// wrong), sells three kinds of hints for coins, and 2 s after the last word
// hands the level back to the host's level-complete panel — once per level.
//
// Words off the board count as wrong until the extra-word set has arrived:
// every frame the controller checks the worker and, once it has stopped,
// takes its set (the worker's lock orders the hand-off). A panel closed
// before the load ends stops the worker and joins its thread.
//
// One per crossword panel; Instance() is the first one created until it is
// destroyed. Configuration fields are set after addComponent and before the
// first frame. Main thread only (apart from the worker it owns).

#include "crossword/Catalogue.h"
#include "crossword/CrosswordHost.h"
#include "crossword/LevelSaveData.h"
#include "crossword/LoadExtraWordsWorker.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace verbora::io {
class Prefs;
}

namespace verbora::Tessarel {

class ExtraWords;
class LetterWheel;
class SelectedLetters;
class WordBoard;
class WordBoardGrid;
class WordBoardList;

class GameController : public engine::Component {
 public:
  // The stored count of wrong words in the current crossword.
  static constexpr const char* kIsWrongWordKey = "IsWrongWord";
  // The drawn game-level numbers: [kFirstDrawnLevel, kDrawnLevelEnd).
  static constexpr int kFirstDrawnLevel = 200;
  static constexpr int kDrawnLevelEnd = 600;
  static constexpr int kFlawlessBonus = 5;
  static constexpr double kCompleteDelay = 2.0;
  // The extra-word counter's shake: offset and step.
  static constexpr double kCounterShakeOffset = 10.0;
  static constexpr double kCounterShakeStep = 0.05;

  // NoAttempt: a selection shorter than the level's shortest word that is not
  // an extra word either (a tap on one letter): it costs nothing.
  enum class Verdict { AlreadyFound, BoardWord, ExtraWord, Wrong, NoAttempt };

  // Keeps "IsWrongWord" in `prefs`, which must outlive this.
  explicit GameController(io::Prefs& prefs);
  GameController();  // the process-wide settings
  ~GameController() override;

  // The first GameController created, or null.
  static GameController* Instance();

  // ---- Configuration ----------------------------------------------------------
  engine::ComponentHandle<WordBoardGrid> wordBoardGrid;
  engine::ComponentHandle<WordBoardList> wordBoardList;
  engine::ComponentHandle<LetterWheel> letterWheel;
  engine::ComponentHandle<SelectedLetters> selectedLetters;
  engine::ComponentHandle<ExtraWords> extraWords;
  // The extra-word list text, one word per line.
  std::string wordFile;
  int coinCostPerHint = 10;
  int coinCostPerTargetHint = 25;
  int coinCostPerMultiHint = 50;
  int numToShowForMultiHint = 5;
  std::vector<PackInfo> packInfos;
  CrosswordHost host;

  // ---- State ------------------------------------------------------------------
  // The extra-word set, or null until the load has been handed over.
  const WordSet* allWords() const { return m_allWords.get(); }
  // The open level, or null when none could be drawn.
  ActiveLevel* CurrentActiveLevel() { return m_active ? &*m_active : nullptr; }
  bool PlayerSelectingHint() const { return m_selectingHint; }
  // True from the last word found until the next level opens.
  bool isLevelComplete() const { return m_completed; }

  // ---- Operations ---------------------------------------------------------------
  // Opens the crossword for a drawn game-level number; false (nothing
  // opens) when the number lies beyond the catalogue.
  bool StartLevel(int gameLevelNumber);
  // Judges a released word and plays its verdict.
  Verdict OnWordSelected(const std::string& word);
  // The selection grew: shows the letters on the strip.
  void OnSelectedLettersUpdated(const std::string& letters);
  // A tap on a board cell (the targeted hint).
  void OnWordGridCellClicked(int row, int col);
  // The three hint buttons.
  void ShowHint();
  void ShowMultiHint();
  void TogglePlayerSelectingHint();
  // Ends the targeted-hint mode without refund.
  void EndPlayerSelectingHint();

  // The letter a single hint would reveal in `word`, or -1.
  int GetHintIndex(const WordData& word);

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void createPanel();
  void startExtraWordLoad();
  void pollExtraWordLoad();
  void stopExtraWordLoad();
  void openLevel(const LevelPosition& position);
  WordBoard* activeBoard() const;
  bool isGrid() const;
  bool isShorterThanEveryWord(const std::string& word) const;
  void FoundWord(const WordData& target);
  void FoundExtraWord(const std::string& word);
  std::vector<const WordData*> CheckForFoundWords(const WordData& word);
  bool IsBoardComplete();
  void completeLevel();
  void ShowLetterForHint(const WordData& word, int index);
  void shakeExtraWordCounter();
  bool canAfford(int cost) const;
  void spend(int cost);
  void playSound(const std::string& tag);
  void playClick();
  void refreshCoins();

  io::Prefs& m_prefs;
  std::unique_ptr<LoadExtraWordsWorker> m_worker;
  std::thread m_workerThread;
  std::unique_ptr<WordSet> m_allWords;
  std::optional<ActiveLevel> m_active;
  bool m_selectingHint = false;
  bool m_completed = false;
  bool m_created = false;
  // Where the extra-word counter rests, read before its first shake.
  bool m_counterHomeKnown = false;
  double m_counterHomeX = 0.0;
  engine::Subscription m_coinUpdates;
};

}  // namespace verbora::Tessarel
