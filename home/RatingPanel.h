#pragma once
// RatingPanel: asks for one to five stars. Four or five open the store's
// page (NativeServices::OnRateApplication); one to three open a feedback
// mail to `recipient`; either way the stars are stored ("Rating") and a
// thank-you toast shows. Closing the automatic prompt (not the one the
// player opened with the button) opens the daily bonus when its gift waits.
//
// The feedback address is a setting ($VERBORA_FEEDBACK_MAIL, else
// kDefaultRecipient). Built by buildRatingPanel (RatingPanelScreen.h); main
// thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Color.h"

#include <array>
#include <string>

namespace verbora::io {
class Prefs;
}
namespace verbora::ui {
class Image;
}

namespace verbora {

class RatingPanel : public engine::Component {
 public:
  static constexpr const char* kFeedbackMailVariable = "VERBORA_FEEDBACK_MAIL";
  static constexpr const char* kDefaultRecipient = "feedback@verbora.nimbletoft.com";
  static constexpr const char* kRatingKey = "Rating";
  // Seconds the thank-you toast stays.
  static constexpr double kToastSeconds = 2.0;

  explicit RatingPanel(io::Prefs& prefs);

  std::array<engine::ComponentHandle<ui::Image>, 5> rateStars;
  ui::Color fillStar = ui::Color::fromHex(0xffc93c);
  ui::Color emptyStar = ui::Color::fromHex(0xc9c9d6);
  int ratestar = 0;
  bool isOpenThroughBtn = false;
  std::string recipient;
  std::string subject = "Feedback: Verbora Multiplayer";
  std::string body;
  engine::NodeHandle ratingToastMsg;
  // The node hidden when the panel closes.
  engine::NodeHandle panel;

  // The mail link for a low rating (every part encoded, so it is one valid address).
  std::string feedbackLink() const;
  void onRatingApply(int index);
  void onRatingSubmit();
  // The close button: empties the stars, hides the panel and, after the
  // automatic prompt, opens a waiting daily bonus.
  void onResetRating();
  void onOpenRatingPanel();
  void hideRatingToastMsg();

 protected:
  void start() override;

 private:
  void showStars(int filled);
  // Empties the stars, hides the toast and the panel, and after the
  // automatic prompt opens a waiting daily bonus.
  void close();

  io::Prefs& m_prefs;
};

}  // namespace verbora
