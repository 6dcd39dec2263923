/*
 * Runs the bar as a task that repeats whole sweeps and asks whether the board is ready only at the
 * end of each. Both start and StartSplashScreen launch that task. Once the board is ready, the bar
 * is filled and hidden before the hook runs.
 */
#include "core/LoadingBarController.h"

#include "core/LogManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace verbora {

namespace {
LoadingBarController* g_instance = nullptr;
}  // namespace

LoadingBarController* LoadingBarController::Instance() { return g_instance; }

void LoadingBarController::awake() {
  if (g_instance == nullptr) g_instance = this;
}

void LoadingBarController::start() { m_animation = startTask(animate()); }

void LoadingBarController::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

void LoadingBarController::StartSplashScreen() {
  // Otherwise two tasks would write the same progress and fill amount.
  stopTask(m_animation);
  if (loadingBar) loadingBar->node().setActive(true);
  m_animation = startTask(animate());
}

engine::Task LoadingBarController::animate() {
  for (;;) {
    double elapsed = 0.0;
    currentProgress = 0.0;
    if (loadingBar) loadingBar->setFillAmount(0);
    // A zero duration fills at once rather than dividing by zero.
    while (elapsed < duration) {
      co_await nextFrame();
      elapsed += engine().clock().deltaTime();
      // The cap absorbs the last frame's overshoot: 1.02 s of a 1 s duration still counts as 1.
      currentProgress = std::min(1.0, elapsed / duration) * targetProgress;
      if (loadingBar) loadingBar->setFillAmount(currentProgress);
    }
    // An unset hook counts as not ready, so another sweep begins.
    if (isBoardReady && isBoardReady()) break;
  }
  finish();
}

void LoadingBarController::finish() {
  currentProgress = targetProgress;
  if (loadingBar) {
    loadingBar->setFillAmount(targetProgress);
    loadingBar->node().setActive(false);
  }
  LogManager::show("Data Fetch");
  if (onBarHidden) onBarHidden();
}

}  // namespace verbora
