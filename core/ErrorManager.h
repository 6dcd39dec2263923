#pragma once
// ErrorManager: the error panel — a dimming panel with a box that slides in
// carrying a title and a message ("Connection Lost" from the connectivity
// probe, "Wrong room code" from joining a room). One per run, kept across
// scenes; the first one created is Instance() until it is destroyed.
//
// Whoever shows the panel because something failed may leave a retry under
// a name of its own (a later retry under the same name replaces it); while
// any is set the button reads "Retry" and closing the panel runs them all,
// once. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <map>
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
  // The panel's button: click, hide, then run the retries left (if any).
  void onCloseError();
  // Leaves `retry` to run when the player closes the panel.
  void setRetry(const std::string& name, std::function<void()> retry);
  // Drops the retry of that name, when its owner retried by itself.
  void clearRetry(const std::string& name);
  bool hasRetry() const { return !m_retries.empty(); }
  // True while the panel is up (shown and not being hidden).
  bool isShown() const { return m_shown; }

  engine::NodeHandle errorPanel;
  engine::NodeHandle errorBox;
  engine::ComponentHandle<ui::Label> errorTitle;
  engine::ComponentHandle<ui::Label> errorMsgTxt;
  engine::ComponentHandle<ui::Label> buttonTxt;  // "OK", or "Retry" while a retry is set

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void hidePanel();

  void showButtonText();

  engine::Tween m_boxMove;
  bool m_shown = false;
  std::map<std::string, std::function<void()>> m_retries;
};

}  // namespace verbora
