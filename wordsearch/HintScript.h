#pragma once
// HintScript: one hint row of the carousel. It shows a clue (and a switch to
// the second clue), shows the word once it is found, keeps the counters with
// which the power-ups reveal the word letter by letter, and on the longest
// word of some tournament levels offers a hidden reward with a 20-second
// countdown.
//
// The node structure a hint-row template must build (see BoardTemplates.h):
// the root carries this component; direct or deeper children named
//   "HintText"         ui::Label, the clue shown
//   "HintChangeBtn"    ui::Button, the switch to the other clue
//   "WordComplateImg"  ui::Image, the found-word display (starts transparent)
//   "WordComplateText" ui::Label, the word (starts transparent)
//   "hiddenObj"        the hidden-reward box (starts inactive), holding
//     "rewardAmtTxt"   ui::Label (an ui::Animator with the state
//                      "HiddenRewardAmount" on it is played when paid)
//     "rewardIcon"     ui::Image
//     "progressFill"   ui::Image, the countdown's fill
//   "msgBoxObj"        the bubble explaining the reward (starts inactive)
// Missing parts are skipped. Rows are created by GameManager in word order and
// owned by their nodes. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/sched/Task.h"
#include "engine/ui/Color.h"

#include <string>
#include <utility>
#include <vector>

namespace verbora::ui {
class Button;
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class GameManager;

// What one Lens use revealed on a row.
struct LensReveal {
  std::string frontLetter;
  int frontPosition = 0;
  std::string backLetter;
  int backPosition = 0;
  std::string word;
  int compassCount = 0;
  int lensFrontCount = 0;
};

class HintScript : public engine::Component {
 public:
  // Seconds of the hidden reward's countdown.
  static constexpr float kHiddenRewardSeconds = 20.0f;
  // The bubble is shown on levels up to this one.
  static constexpr int kLastLevelWithBubble = 8;

  // ---- Set by the board when it creates the row ---------------------------
  std::vector<std::string> hints;
  std::string numberSet;
  int cloneHintNumber = 0;
  bool clone = false;
  bool cloneHint = false;
  bool isHighestLetters = false;
  ui::Color wordColor;
  engine::ComponentHandle<GameManager> board;
  // Icons of Lens, Bullseye and Compass, in that order (scene-set).
  // The power-up icons of the art kit, by kind (Lens, Bullseye, Compass).
  std::vector<std::string> rewardSprites{"icon:lens", "icon:bullseye", "icon:compass"};

  // ---- Parts -------------------------------------------------------------------
  engine::ComponentHandle<ui::Label> HintText;
  engine::ComponentHandle<ui::Button> HintChangeBtn;
  engine::ComponentHandle<ui::Image> WordComplateImg;
  engine::ComponentHandle<ui::Label> WordComplateText;
  engine::NodeHandle hiddenObj;
  engine::NodeHandle msgBoxObj;
  engine::ComponentHandle<ui::Label> rewardAmtTxt;
  engine::ComponentHandle<ui::Image> rewardIcon;
  engine::ComponentHandle<ui::Image> progressFill;

  // ---- State -------------------------------------------------------------------
  int changeHint = 0;
  std::vector<std::string> wordstoreCompass;  // the word's cell numbers, trimmed
  std::string Spelling;                       // the word
  bool wordCorrectHint = false;
  bool hintcomplate = false;
  int FrontCount = 0;
  int BackCount = 0;
  int CompassCount = 0;
  int LensFrontCount = 0;
  int LensBackCount = 0;
  std::vector<std::string> LensWordStore;
  bool LenceEnable = false;
  int hiddenRewardAmt = 0;
  int rewardType = 1;  // 1 Lens, 2 Bullseye, 3 Compass
  bool hiddenRewardActiveOnce = false;
  float timerValue = kHiddenRewardSeconds;

  // Binds the parts and runs the row's start steps; called by the board as
  // soon as the row's fields are set (so a restore in the same frame sees a
  // started row), and by start() if not yet done.
  void initialise();
  bool isInitialised() const { return m_initialised; }
  // The word's letters (UTF-8 characters), valid until the row changes.
  const std::vector<std::string>& letters() const { return m_letters; }
  // This row's index among the board's rows.
  int rowIndex() const;

  // Shows the word as found in these colours; pays a pending hidden reward;
  // colours the copy of a duplicated pair.
  void FadeIn(const ui::Color& background, const ui::Color& text);
  // The second-clue button: click sound, toggle, and the twin toggles too.
  void anotherHint();
  // Toggles the clue without sound (mirrors a twin's toggle).
  void CloneAnotherHint();
  // Offers the hidden reward (at most once per row and game).
  void showHiddenReward();
  // Hides the bubble.
  void hideMsgBox();
  // Rebuilds the strip's Lens tiles for this row.
  void CheckchildForLenceMethod();

  // Compass: the next cell number from the front, or 0 when nothing is left.
  int ReturnCurrentHintSingleWord();
  // Bullseye: the next cell numbers from both ends (equal in the middle), or
  // (0, 0) on a found row.
  std::pair<int, int> AddWord();
  // Lens: reveals the next letters from both ends.
  LensReveal LensMethod();

  // True while the hidden-reward box is shown.
  bool isHiddenRewardShown() const;
  // True while the bubble is shown.
  bool isMsgBoxShown() const;

  // The layer, beside the carousel, that holds the reward box and bubble
  // once offered: the carousel clips its rows, and the box sits across the
  // row's top edge, so inside the row it was cut in half.
  static constexpr const char* kRewardLayerName = "RewardLayer";
  // How far the layer reaches above and below the carousel.
  static constexpr double kRewardLayerReach = 140;

 protected:
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  void bindParts();
  void showClue(int index);
  engine::Task hiddenRewardCountdown();
  HintScript* twin() const;
  // Moves the box and the bubble into the reward layer (once), keeping
  // their place on screen; they follow the row from then on.
  void liftRewardParts();
  void followRow();

  bool m_initialised = false;
  bool m_lifted = false;
  engine::Vec2 m_boxOffset;     // box position relative to the row, world units
  engine::Vec2 m_bubbleOffset;  // the same for the bubble
  std::vector<std::string> m_letters;
  engine::Subscription m_changeClick;
};

}  // namespace verbora
