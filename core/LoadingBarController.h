#pragma once
// LoadingBarController: the game screen's loading bar. It fills over
// `duration` seconds and, at the end, either hides itself (the board is
// complete) and asks the board to restore saved progress, or starts again
// from 0. The board is reached through two hooks the game screen sets, since
// core/ does not know the board: isBoardReady (all data of the board is in)
// and onBarHidden (restore the saved progress).
//
// One per game scene; the first one created is Instance() until it is
// destroyed. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/sched/Task.h"

#include <functional>

namespace verbora::ui {
class Image;
}

namespace verbora {

class LoadingBarController : public engine::Component {
 public:
  // The first LoadingBarController created, or null.
  static LoadingBarController* Instance();

  // Shows the bar and restarts its animation from 0.
  void StartSplashScreen();

  engine::ComponentHandle<ui::Image> loadingBar;
  double targetProgress = 1.0;
  double duration = 1.0;  // seconds per fill; scene-set
  double currentProgress = 0.0;

  std::function<bool()> isBoardReady;
  std::function<void()> onBarHidden;

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  engine::Task animate();
  void finish();

  engine::TaskHandle m_animation;
};

}  // namespace verbora
