#pragma once
// LetterWheel: the crossword's word input. The level's letters sit evenly
// on a circle (the first at the top, then counter-clockwise); pressing on
// the wheel and dragging selects every letter the pointer comes within
// selectThreshold of, a line joins the selected letters (and, optionally,
// the pointer), and releasing hands the spelled word to OnWordSelected.
// A scramble moves the letters to new places (the first letter always
// moves); it is refused while selecting or while a scramble animation runs.
//
// A component on the wheel's area node (pivot at its centre): it receives
// the pointer events of the area and its children. `uiLine` is a UILine on
// a child stretched over the area, made before the letters so that it is
// drawn beneath them (letter views are added as last children). Main
// thread only.

#include "crossword/LevelSaveData.h"
#include "crossword/ObjectPool.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/PointerEvents.h"
#include "engine/sched/Task.h"
#include "engine/ui/Color.h"

#include <functional>
#include <string>
#include <vector>

namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora::Tessarel {

class UILine;

// A size of the wheel for a number of letters.
struct ScaleInfo {
  int letterCount = 0;
  double letterScale = 1.0;
  double rectTransformSize = 0.0;
};

// One letter view: its text and the disc shown behind it while selected.
struct LetterUI {
  engine::NodeHandle view;
  engine::ComponentHandle<ui::Label> letterText;
  engine::ComponentHandle<ui::Image> selectedIndicator;
};

class LetterWheel : public engine::Component,
                    public engine::PointerDownHandler,
                    public engine::DragHandler,
                    public engine::PointerUpHandler {
 public:
  enum class State { Idle = 0, Selecting = 1 };

  static constexpr double kScrambleSeconds = 0.35;
  static constexpr int kInitialPoolSize = 3;

  // Positions of n letters on a circle of radius r (wheel-local).
  static std::vector<engine::Vec2> letterPositions(int n, double radius);
  // Makes a letter view with the default look under `parent`.
  static engine::Node& createDefaultLetter(engine::Node& parent);

  // Once: makes the pool of letter views.
  void Initialize();
  // Rebuilds the letters of `level` and places them without animation.
  void Setup(ActiveLevel& level);
  // The scramble button: click sound, then an animated scramble.
  void Scramble();
  // Moves the letters to new places on the circle (see the type comment).
  void Scramble(bool animate);
  // The selected letters, in selection order.
  std::string GetSelectedWord() const;
  // The positions of the current letters' places (wheel-local).
  std::vector<engine::Vec2> GetLetterPositions(int n) const;

  State state() const { return m_state; }
  bool isAnimatingLetters() const { return m_animatingLetters; }
  // The letter views of the level, in Letters order; valid until the next Setup.
  const std::vector<LetterUI>& letterUIs() const { return m_letterUIs; }

  void onPointerDown(const engine::PointerEventData& event) override;
  void onDrag(const engine::PointerEventData& event) override;
  void onPointerUp(const engine::PointerEventData& event) override;

  engine::ComponentHandle<UILine> uiLine;
  // Makes one letter view node; createDefaultLetter when empty. The view
  // must have children "Indicator" (an Image) and "Text" (a Label).
  ObjectPool::Factory letterUITemplate;
  double selectThreshold = 70.0;
  bool lineFollowsFinger = true;
  ui::Color normalTextColor{1, 0, 0, 1};
  ui::Color selectedTextColor = ui::Color::white();
  std::vector<ScaleInfo> scaleInfos;
  // A word was released.
  std::function<void(const std::string&)> OnWordSelected;
  // The selection grew; the letters selected so far.
  std::function<void(const std::string&)> OnSelectedLettersUpdated;
  // The click sound of the scramble button.
  std::function<void()> playClick;

 private:
  void pointerAt(engine::Vec2 canvasPoint);
  void UpdateSelectedLetters(engine::Vec2 p);
  void updateLine(engine::Vec2 p, bool toFinger);
  void clearSelection();
  engine::Task scrambleSequence();
  static LetterUI letterOf(engine::Node& view);

  ObjectPool letterUIPool;
  std::vector<LetterUI> m_letterUIs;
  std::vector<std::size_t> m_selected;  // indices into m_letterUIs
  State m_state = State::Idle;
  bool m_animatingLetters = false;
  bool m_initialized = false;
};

}  // namespace verbora::Tessarel
