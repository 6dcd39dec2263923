#pragma once
// The rank-climb animation of a ranking list: when the player's points pass
// other players, the player's row is lifted out of the list, the list scrolls
// to the new place, the rows in between slide down by one, the row drops into
// its new place and the rank numbers are rewritten. Climbs that start above
// rank 8 or end above rank 7 are not animated; fresh data is asked for
// instead (the ranking is rebuilt when it arrives).
//
// RankEffect holds the shared steps; LeaderboardEffect (the ranking tab) and
// LevelRankEffect (the level-complete screen) differ in row pitch, focus
// offset, start delay and what happens around the animation. The list
// (`parentObj`) holds the rows of ranks 4, 5, 6 ... as its children in order,
// placed by layOutRankList, top down, `rowPitch()` apart.
//
// Owned by its node; the rows it moves belong to the list. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/sched/Task.h"

#include <functional>
#include <string>

namespace verbora::ui {
class Button;
}

namespace verbora {

// Places the children of `list` top down, `pitch` units apart (child k at
// y = -k * pitch from the list's top edge), and sizes the list to hold them.
void layOutRankList(engine::Node& list, double pitch);
// Takes every child out of `list` at once (hidden, moved to the canvas) and
// destroys it at the end of the frame, so rows built in the same frame are
// the list's only children.
void discardRankRows(engine::Node& list);

class RankEffect : public engine::Component {
 public:
  // The list of ranks 4 and below, and the holder of the lifted row.
  engine::NodeHandle parentObj;
  engine::NodeHandle outerObj;
  // Fraction per second by which the list approaches its target position.
  double speed = 4.0;
  // The player's rank as shown and the rank to move to (1-based, 0 = none).
  int currentIndex = 0;
  int newIndex = 0;
  // Asks the backend for a fresh ranking; refreshRanking() by default.
  std::function<void()> requestRefresh;

  // Starts the climb when 0 < newIndex < currentIndex.
  void checkIsEffectPossible();
  // Scrolls the list so that the player's row is in view.
  void setFocus();
  // Returns the lifted row to the list as the row of rank `index`.
  void setObjectToCorrectIndex(int index);
  // Stops a climb in progress, putting a lifted row back where it was.
  void stopEffect();
  // True while a climb (or its start delay) is in progress.
  bool isAnimating() const { return m_animating; }
  double rowPitch() const { return m_pitch; }
  int focusOffset() const { return m_focusOffset; }

 protected:
  RankEffect(double pitch, int focusOffset, double startDelay, std::string logPrefix);
  // Called when no climb is due.
  virtual void onEffectNotPossible() {}
  // Called at the end of both the short path (refresh) and the full climb.
  virtual void onEffectEnded() {}
  void onDisable() override;

 private:
  engine::Task climb();
  void refresh();

  double m_pitch;
  int m_focusOffset;
  double m_startDelay;
  std::string m_logPrefix;
  bool m_animating = false;
  engine::NodeHandle m_lifted;
  int m_liftedFrom = 0;
};

// The ranking tab's climb: rows 130 apart, focus 4 rows up, starts after 1 s.
class LeaderboardEffect : public RankEffect {
 public:
  LeaderboardEffect() : RankEffect(130, 4, 1.0, "Leader effect: ") {}
};

// The level-complete screen's climb: rows 100 apart, focus 6 rows up, starts
// at once; before and after it runs the league-finish check, which makes the
// next and double-coins buttons usable.
class LevelRankEffect : public RankEffect {
 public:
  LevelRankEffect() : RankEffect(100, 6, 0.0, "LvL effect: ") {}

  engine::ComponentHandle<ui::Button> nextButton;
  engine::ComponentHandle<ui::Button> x2Btn;
  // Opens the league-finish panel with the player's rank (the game screen
  // wires it); empty means the panel is not in this scene.
  std::function<void(int rank)> onLeagueFinish;

  // Makes both buttons usable and opens the league-finish panel when the
  // level just won ended a league other than the last.
  void checkLeagueComplete();

 protected:
  void onEffectNotPossible() override { checkLeagueComplete(); }
  void onEffectEnded() override { checkLeagueComplete(); }
};

}  // namespace verbora
