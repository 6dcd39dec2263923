#include "core/SplashScreen.h"

#include "core/ActionsContainer.h"
#include "core/AdsPort.h"
#include "core/ErrorManager.h"
#include "core/Scenes.h"
#include "core/SettingsKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace verbora {

namespace {
// Launch counts below this are the first launch, which skips the app-open
// advertisement.
constexpr int kFirstAdLaunch = 2;
// Once the first sweep has ended without the data, the bar shows its fill in
// this many steps per sweep: a wait that may last minutes then redraws the
// screen a few times a second instead of every frame.
constexpr double kWaitingSteps = 8.0;
}  // namespace

SplashScreen::SplashScreen(io::Prefs& prefs) : m_prefs(prefs) {}
SplashScreen::SplashScreen() : SplashScreen(io::Prefs::instance()) {}

void SplashScreen::onEnable() {
  m_ready = ActionsContainer::OnReadyToJumpHome.subscribe([this] { OnReadyToGoHome(); });
}

void SplashScreen::onDisable() { m_ready.reset(); }

void SplashScreen::start() {
  if (msgTxt) msgTxt->setActive(false);
  setProgress(0);
}

void SplashScreen::OnReadyToGoHome() {
  if (!stopProgress) isAllDataReceived = true;
}

void SplashScreen::setProgress(double value) {
  m_progress = std::clamp(value, 0.0, 1.0);
  const bool waiting = msgTxt && msgTxt->activeSelf() && !isAllDataReceived;
  const double shown =
      waiting ? std::floor(m_progress * kWaitingSteps) / kWaitingSteps : m_progress;
  if (progressBar) progressBar->setFillAmount(shown);
}

void SplashScreen::update() {
  if (stopProgress) return;
  // While "Connection Lost" covers the screen the bar holds still, so nothing
  // changes and nothing is redrawn until the player or the probe acts.
  if (!isAllDataReceived) {
    if (ErrorManager* errors = ErrorManager::Instance(); errors && errors->isShown()) return;
  }
  if (m_progress < 1.0) {
    per = engine().clock().deltaTime() * progressSpeed;
    setProgress(m_progress + per);
  }
  if (m_progress < 1.0) return;
  if (!isAllDataReceived) {
    setProgress(0);
    if (msgTxt) msgTxt->setActive(true);
    return;
  }
  stopProgress = true;
  if (m_prefs.getInt(SettingsKeys::kGameOpenCounter, 0) < kFirstAdLaunch) {
    goHome();
    return;
  }
  // The advertisement answers in a later frame, possibly after this scene
  // has gone.
  engine::ComponentHandle<SplashScreen> self = handleAs<SplashScreen>();
  AdsPort::showAppOpen([self](bool) {
    // Any answer opens Home: the app-open advertisement is never a gate, and
    // waiting on a refusal would leave the player on the splash for good.
    if (SplashScreen* splash = self.get()) splash->goHome();
  });
}

void SplashScreen::goHome() { engine().scenes().loadScene(Scenes::kHomeName); }

}  // namespace verbora
