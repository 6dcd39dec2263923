#pragma once
// GameManager: the word-search board's controller. It builds the board from
// DataController's questionBank (the grid of letter cells and the carousel of
// hint rows), holds the trail the player is tracing and evaluates it on
// release, runs the four power-ups, saves and restores tournament progress,
// and plays the finish of a level before handing over to the game screen.
//
// One per game scene, on a node the scene builds; Instance() is the first one
// created until it is destroyed. Everything it shows is scene-set: the grid,
// the carousel, the labels and buttons, and the templates of a cell and of a
// hint row (whose node structures are given in MouseDetect.h and
// HintScript.h; BoardTemplates.h has plain ones and DefaultBoard.h a plain
// board). Handles that are left empty are skipped.
//
// The implementation is split by topic: GameManager.cpp (lifecycle and
// construction), GameManagerTrail.cpp (evaluation, auto-scroll, rows),
// GameManagerPowerUps.cpp, GameManagerProgress.cpp, GameManagerFinish.cpp.
//
// Main thread only.

#include "core/records/GridFormat.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "engine/sched/Task.h"
#include "engine/ui/Color.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace verbora::io {
class Prefs;
}
namespace verbora::ui {
class Animator;
class Button;
class GridLayout;
class Image;
class Label;
class ParticleEmitter;
class ScrollSnap;
}  // namespace verbora::ui

namespace verbora {

class GameActivityPort;
class HintScript;
class MouseDetect;
class SoundPlayer;
class UpperSpelling;

class GameManager : public engine::Component {
 public:
  // Prices in coins when no free use is left.
  static constexpr int kCompassPrice = 50;
  static constexpr int kLensPrice = 100;
  static constexpr int kBullseyePrice = 200;
  static constexpr int kSkipPrice = 300;
  // Balance under which the opening hints open the coins-short prompt.
  static constexpr int kLowCoinBalance = 50;
  static constexpr std::int64_t kVibrateMilliseconds = 100;
  // Timings of the board's sequences.
  static constexpr double kHiddenRewardCheckDelay = 2.0;
  static constexpr double kAutoScrollDelay = 2.0;
  static constexpr double kAutoScrollSettle = 0.1;
  static constexpr double kFinishDelay = 1.0;
  static constexpr double kSkipFinishDelay = 2.0;
  static constexpr double kOpeningHintsDelay = 0.5;
  static constexpr float kFinishMusicVolume = 0.3f;
  // Clips of AudioClip.
  enum Clip { kClipWordFound = 0, kClipLevelFinished = 1, kClipClick = 2, kClipCoinsShort = 3 };

  // Keeps the board's stored settings in `prefs`, which must outlive this.
  explicit GameManager(io::Prefs& prefs);
  GameManager();  // the process-wide settings

  // The first GameManager created, or null; cleared when it is destroyed.
  static GameManager* Instance();
  // True from the end of SpawnGridObjs until the next GameStart.
  static inline bool AlldataGet = false;

  // ---- Construction (GameManager.cpp) ----------------------------------------
  // Resets the board and builds it from DataController's questionBank.
  void GameStart();
  // Reads the grid size from grid_type and calls SpawnGridObjs.
  void SetGridLayout();
  // Creates the cells and hint rows, then reports the board ready.
  void SpawnGridObjs(int col, int row);
  // The square cell size for a grid of `gridSize` cells.
  static int CalculateCellSize(int gridSize);
  // Destroys every child of `container` (they leave the layout at once).
  void DestroyChildObj(engine::Node& container);

  // ---- Trail (MouseDetect.cpp and GameManagerTrail.cpp) -----------------------
  // Inserts the corner cell of a diagonal or two-step move; false when that
  // cell is off the grid, in the trail or found.
  bool CheckcellIsSelected(CellPosition position, int passrow, int passcol = 0);
  // Evaluates the trail on release with the trail colour.
  void CurrectWord(const ui::Color& colour);
  // Cuts the trail to its first `number` cells.
  void ResetWordSelected(int number);
  // Marks CurrentCell as the newest cell of the trail.
  void PreviousSelectedCell();
  // After `seconds`, moves the carousel past found rows.
  void AutoScroll(double seconds);
  // Puts the trail's newest letter into the strip.
  void GenrateGridinUpperSide(const std::string& letter, const std::string& number);
  // Shows the found word on row `row` in palette entry `paletteIndex` (the
  // end of a found word's flight); releases the move lock.
  void ShowHintChildBox(int row, int paletteIndex);
  void ShowHintChildBox();  // the row at FocusHintNumber, the last found colour
  // The trail colour: the colour the word will get if it matches.
  ui::Color trailColor() const;
  // The tutorial's response to a match of row `row` on levels 1 and 2.
  void tutorialOnMatch(int row);
  // Plays the touch particles / stops them.
  void playTouchParticles();
  void stopTouchParticles();

  // ---- Hint rows (GameManagerTrail.cpp) -----------------------------------------
  void checkExtraHiddenRewards();
  // The carousel settled on a panel.
  void checkLenceMethod();
  void CloneMethod(int panel, const ui::Color& background, const ui::Color& text);
  void SwapeHintBtn(int panel, int step);

  // ---- Power-ups (GameManagerPowerUps.cpp) ---------------------------------------
  void CompassOption();
  void Lens();
  void BullEye();
  void SkipLevelObj();
  void LifelineCoins();
  void NotEnoughCoinsAni();
  void NotEnoughCoisObjClose();
  void WatchAdsCoinsAdd(int CoinsAdd);
  void ClickButtonSound();
  // Makes the skip button clickable (with its price) when the level allows it.
  void checkSkipAllowed();

  // ---- Progress (GameManagerProgress.cpp) ------------------------------------------
  // Restores the saved words onto a freshly built board.
  void PlayGame();
  // Appends a found row to "SaveData" (tournament only).
  void appendSaveData(int row);
  // Paid reveals as kept in ProgressKeys::kRevealData.
  static constexpr char kRevealCompass = 'C';
  static constexpr char kRevealBullseye = 'B';
  static constexpr char kRevealLens = 'L';
  // Appends a paid reveal of `row` to the saved progress (tournament only).
  void recordReveal(char kind, const HintScript& row);
  // Stores the wrong-trace count with the saved progress (tournament only).
  void saveWrongAttempts();
  // Shows the words still missing (rows minus found words) on RemainingWord.
  void showRemainingWords();
  // Writes "Remainingword" and "Progress" after a found word (tournament only).
  void saveProgressCounters();
  // Deletes every saved key of this board (the level is finished).
  void clearSavedProgress();

  // ---- Finish (GameManagerFinish.cpp) ---------------------------------------------
  void onFinishAnimation();
  void FinishParticalEffect();
  void ShowLevelFinishObj();
  void PlayHintAnimation();
  // True once every word is found (or the level was skipped).
  bool isLevelFinished() const { return TotalWord > 0 && completeWord >= TotalWord; }

  // ---- Queries ------------------------------------------------------------------------
  // The cell at a grid position / with a 1-based number, or null; valid this frame.
  MouseDetect* cellAt(CellPosition position) const;
  MouseDetect* cellByNumber(int number) const;
  // Cells in reading order.
  std::vector<MouseDetect*> cells() const;
  // The hint row at carousel index `index`, or null.
  HintScript* hintRow(int index) const;
  int hintRowCount() const { return static_cast<int>(m_rows.size()); }
  // The row in view (the carousel's current panel), or null.
  HintScript* currentHintRow() const;
  int currentPanel() const;
  // Index of `row` among the rows, -1 if not one of them.
  int indexOfRow(const HintScript& row) const;
  // The trail's cells in order; valid this frame.
  std::vector<MouseDetect*> trail() const;
  io::Prefs& prefs() const { return m_prefs; }
  // A palette entry; wraps around a short palette, white for an empty one.
  static ui::Color paletteAt(const std::vector<ui::Color>& palette, int index);
  // Plays clip `clip` of AudioClip if sound is on.
  void playClip(int clip);
  // True when the player has sound on.
  static bool isSoundOn(const io::Prefs& prefs);

  // ---- Scene-set ------------------------------------------------------------------------
  engine::ComponentHandle<ui::GridLayout> gridLayoutGroup;
  engine::Template WordTemplate;
  engine::Template HintTemplate;
  engine::NodeHandle HintParent;
  engine::ComponentHandle<ui::ScrollSnap> SimpleScroll;
  std::vector<ui::Color> WordColor;
  std::vector<ui::Color> TextColor;
  engine::ComponentHandle<ui::Label> RemainingWord;
  engine::ComponentHandle<ui::Image> ProgressBar;
  engine::ComponentHandle<ui::Label> Coins;
  engine::ComponentHandle<UpperSpelling> upperSpelling;
  std::vector<engine::ComponentHandle<ui::ParticleEmitter>> TouchParticleSystem;
  // A node kept under the pressed pointer every frame (the touch trail).
  engine::NodeHandle TouchFollower;
  std::shared_ptr<SoundPlayer> AudioSource;
  std::array<std::string, 4> AudioClip{"word_found", "level_finished", "button_click",
                                       "coins_short"};
  // The cells' trail pictures and finish picture, given to every cell.
  std::vector<std::string> SetImg{"trail_head", "trail_mid", "trail_tail", "cell_plain"};
  std::string levelFinishCellImage = "cell_finish";
  ui::Color cellTextColor = ui::Color::black();

  engine::ComponentHandle<ui::Label> CompassFreePower;
  engine::ComponentHandle<ui::Label> LenceFreePower;
  engine::ComponentHandle<ui::Label> BulleyeFreePower;
  engine::NodeHandle CompassCoins;
  engine::NodeHandle LenceCoins;
  engine::NodeHandle BulleyeCoins;
  engine::ComponentHandle<ui::Button> SkipLevel;
  engine::NodeHandle SkipCoins;
  engine::ComponentHandle<ui::Animator> NotEnoughCoins;
  engine::NodeHandle FinishParticles;
  // The canvas the finish groups are made in; the engine's canvas if empty.
  engine::NodeHandle GameCanvas;

  // ---- State ------------------------------------------------------------------------------
  int colume = 0;
  int Rows = 0;
  int TotalWord = 0;
  int completeWord = 0;
  int CurrentColorNumber = 0;
  int FocusHintNumber = 0;
  int CountCell = 0;
  int tutorialnumberword = 0;
  bool clickable = false;
  bool PointerOut = false;
  bool TouchEnable = false;
  bool OnPanelCenterLock = false;
  bool coinsPromptOpen = false;
  std::vector<engine::ComponentHandle<MouseDetect>> CurrentWordObj;
  engine::ComponentHandle<MouseDetect> FirstTouchObject;
  engine::ComponentHandle<MouseDetect> LastCell;
  engine::ComponentHandle<MouseDetect> CurrentCell;
  engine::ComponentHandle<MouseDetect> DiagonalObj;
  // This game's words, for the dictionary screen.
  std::vector<std::string> levelWords;

 protected:
  void awake() override;
  void onEnable() override;
  void start() override;
  void lateUpdate() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void connectCarousel();
  // The found-word number on a found row (and its copy).
  void showRowFoundNumber(HintScript& row, int paletteIndex);
  // The effect of a paid power-up on `row`, without the payment; also used
  // to replay saved reveals.
  void revealCompass(HintScript& row);
  void revealBullseye(HintScript& row);
  void revealLens(HintScript& row);
  void restoreReveals();
  HintScript* beginPowerUp(int& count, int price);
  void setLenceData(HintScript& row);
  void finishLevelAfterWord();
  void applyCoinsLabel();
  HintScript& createRow(const std::string& word, const std::vector<std::string>& clues,
                        const std::string& numberSet);
  engine::Task autoScrollSequence(double seconds);
  engine::Task finishSequence();

  io::Prefs& m_prefs;
  std::vector<engine::ComponentHandle<MouseDetect>> m_cells;
  std::vector<engine::ComponentHandle<HintScript>> m_rows;
  engine::Subscription m_powersChanged;
  engine::Subscription m_coinsChanged;
  engine::Subscription m_settle;
  const ui::ScrollSnap* m_settledCarousel = nullptr;  // the carousel m_settle listens to
  int m_lastFoundPalette = 0;
  // Set while SpawnGridObjs runs: the carousel's first settle is not a visit.
  bool m_building = false;
  // The level is handed to the game screen once, however it ended.
  bool m_finishShown = false;
};

}  // namespace verbora
