#pragma once
// EventSelectAnimation: the banner that opens when an event or the daily
// challenge is chosen. It names the time limit and the reward; its start
// button shows the loading overlay, closes the banner and opens the game.
//
// One per home scene; the first one created is Instance() until it is
// destroyed. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class EventSelectAnimation : public engine::Component {
 public:
  // Seconds the loading overlay shows before the banner closes, and from the
  // close to the opening of the game.
  static constexpr double kLoadingSeconds = 3.0;
  static constexpr double kCloseSeconds = 1.0;

  static EventSelectAnimation* Instance();

  engine::NodeHandle banner;
  engine::ComponentHandle<ui::Label> timeTxt;
  engine::ComponentHandle<ui::Label> rewardTxt;
  engine::ComponentHandle<ui::Image> rewardIcon;

  // Opens the banner for a game of `minutes`, with the reward of the event
  // or challenge that is selected (DataController.gamemode says which).
  void eventSelected(int minutes);
  // The banner's start button: loading, close, then the game.
  void switchToPlayArea();
  // Closes the banner without playing.
  void close();
  bool isOpen() const;

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  void closeBanner();
  void openGame();
  bool m_starting = false;
};

}  // namespace verbora
