#pragma once
// Level: one node of the level map. It shows the level's number and face
// (locked, current, finished or bonus), its stars from the stored count, the
// connector to the next node and, on the current level only, the play-here
// arrow and a tappable button. It plays its part of the return animation
// after a won level (connector fill, stars, finished face) and unlocks when
// the next level becomes current.
//
// The node structure a level template must build (levelNodeTemplate() in
// HomeSceneParts.h builds a plain one): the root carries this component and
// a ui::Button; children
//   "LevelImg" ui::Image (the face)     "LevelTxt" ui::Label (the number)
//   "Stars"    ui::Image (star strip)   "Connector" ui::Image (fill 0..1)
//   "Arrow"    any node                 "Particle" ui::ParticleEmitter
// Handles set before awake are kept; missing parts are skipped.
//
// Owned by its node under HomePanel's levelParent. Main thread only.

#include "core/records/ContentRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/sched/Task.h"

#include <functional>
#include <string>
#include <vector>

namespace verbora::io {
class Prefs;
}
namespace verbora::ui {
class Button;
class Image;
class Label;
class ParticleEmitter;
}  // namespace verbora::ui

namespace verbora {

class Level : public engine::Component {
 public:
  // The connector fills by this much per step, one step every 0.05 s.
  static constexpr double kFillStep = 0.05;
  static constexpr double kFillStepSeconds = 0.05;
  // The wait that replaces the fill on the very last level of the fourth league.
  static constexpr double kFinalLeagueWait = 1.0;
  static constexpr const char* kBonusName = "Bonus";

  // Reads stored stars from `prefs`, which must outlive this.
  explicit Level(io::Prefs& prefs);
  Level();  // the process-wide settings

  int id = 0;
  bool isBonusLevel = false;
  bool isLevelFinish = false;

  // ---- Scene-set -----------------------------------------------------------
  engine::ComponentHandle<ui::Label> levelTxt;
  engine::ComponentHandle<ui::Image> levelImg;
  std::string normalImg = "level_locked";
  std::string selectedImg = "level_current";
  std::string completedImg = "level_done";
  std::string bonusImg = "level_bonus";
  engine::ComponentHandle<ui::Image> stars;
  // Star strips by stars earned, 0 to 3.
  std::vector<std::string> fillStars{"stars_0", "stars_1", "stars_2", "stars_3"};
  engine::ComponentHandle<ui::Image> proceduralBar;
  engine::NodeHandle Arrow;
  engine::ComponentHandle<ui::ParticleEmitter> particle;
  engine::ComponentHandle<ui::Button> button;

  // Sets the node's state for content entry `levels` at 0-based map position
  // `srNo`; `showArrow` marks the current level, the only tappable node.
  void onSetLevels(int srNo, const LevelData& levels, bool showArrow);
  // The tap handler: opens this level in the game scene.
  void onLevelSelected();
  // Plays the finished-level animation; `action(true)` at its end.
  void onLevelComplete(std::function<void(bool)> action);
  // Makes the node the tappable current level.
  void onLevelUnlockAnim();
  // Shows the star strip of the stored star count of level `n`.
  void activateStar(int n);
  // The star strip shown (the fillStars entry), empty when none.
  std::string shownStars() const;
  // True when the node's button can be pressed.
  bool isTappable() const;

 protected:
  void awake() override;

 private:
  void bindParts();
  engine::Task completeSequence(std::function<void(bool)> action);

  io::Prefs& m_prefs;
  engine::Subscription m_click;
};

}  // namespace verbora
