#pragma once
// EventGameProgress: the clock of a timed level (an event or the daily
// challenge) on the game screen: minutes and seconds left and a draining
// bar. It starts when the board is ready to play, stops when the level is
// complete, and at zero ends the game as a loss through EventComplete.
//
// Lives on the game screen's event panel, which is shown only in the timed
// modes; main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class EventGameProgress : public engine::Component {
 public:
  int minit = 0;
  int second = 0;
  float totalSecond = 0;
  float currentSecond = 0;
  engine::ComponentHandle<ui::Label> progressTimer;
  engine::ComponentHandle<ui::Image> progressBar;

  // Starts the clock at the selected event's or challenge's limit.
  void onReadyToPlay();
  // True while the clock is counting.
  bool isRunning() const { return isInvoking("startTimer"); }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void startTimer();
  void timeOver();
  void showTime();
  engine::SubscriptionSet m_events;
};

}  // namespace verbora
