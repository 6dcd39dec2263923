#pragma once
// ErrorManager: the error panel — a dimming panel with a box that slides in
// carrying a title and a message ("Connection Lost" from the connectivity
// probe, "Wrong room code" from joining a room). One per run, kept across
// scenes; the first one created is Instance() until it is destroyed.
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"

#include <string>

namespace verbora::ui {
class Label;
}

namespace verbora {

class ErrorManager : public engine::Component {
 public:
  // Local heights of the box when shown and when slid away, and the timing.
  static constexpr double kBoxShownY = 0;
  static constexpr double kBoxHiddenY = 1500;
  static constexpr double kBoxMoveSeconds = 0.3;

  // The first ErrorManager created, or null.
  static ErrorManager* Instance();

  // Sets both texts, then shows the panel and slides the box in, or slides
  // the box out and hides the panel once it is away.
  void onShowError(bool show, const std::string& msg, const std::string& title);
  // The panel's close button: click, then hide.
  void onCloseError();

  engine::NodeHandle errorPanel;
  engine::NodeHandle errorBox;
  engine::ComponentHandle<ui::Label> errorTitle;
  engine::ComponentHandle<ui::Label> errorMsgTxt;

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void hidePanel();

  engine::Tween m_boxMove;
};

}  // namespace verbora
