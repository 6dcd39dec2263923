#pragma once
// SplashScreen: the start-up scene's progress bar, which sweeps until the
// start-up data has arrived (OnReadyToJumpHome) and then opens "Home" at the
// end of the next full sweep — at once on the first launch, through the
// app-open advertisement from the second launch on. A sweep that ends before
// the data shows msgTxt and starts another; there is no time-out.
//
// Owned by the start-up scene; main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace verbora::io {
class Prefs;
}
namespace verbora::ui {
class Image;
}

namespace verbora {

class SplashScreen : public engine::Component {
 public:
  // Reads the launch counter from `prefs`, which must outlive this.
  explicit SplashScreen(io::Prefs& prefs);
  SplashScreen();  // the process-wide settings

  // Handler of OnReadyToJumpHome: the start-up data has arrived.
  void OnReadyToGoHome();

  engine::ComponentHandle<ui::Image> progressBar;
  double progressSpeed = 1.0;  // fill per second
  double per = 0.0;            // fill added in the last frame
  engine::NodeHandle msgTxt;
  bool isAllDataReceived = false;
  bool stopProgress = false;

  // The bar's fill, 0 to 1 (also shown on progressBar when there is one).
  double progress() const { return m_progress; }

 protected:
  void start() override;
  void onEnable() override;
  void update() override;
  void onDisable() override;

 private:
  void setProgress(double value);
  void goHome();

  io::Prefs& m_prefs;
  double m_progress = 0.0;
  engine::Subscription m_ready;
};

}  // namespace verbora
