/*
 * Runs the star prompt from the first tap to the closing of the panel. A tap sets `ratestar` and
 * repaints the stars; a submit acts on that number, stores it and shows the toast. Both buttons
 * end in close(), at once for the close button and after the toast time for a submit. close() also
 * resets the state, so the next opening starts without stars.
 */
#include "home/RatingPanel.h"

#include "core/AudioManager.h"
#include "engine/core/Node.h"
#include "engine/io/OpenUrl.h"
#include "engine/io/Prefs.h"
#include "engine/io/UrlEncode.h"
#include "engine/ui/Image.h"
#include "rewards/DailyRewardsBonusManager.h"
#include "services/NativeServices.h"

#include <algorithm>
#include <cstdlib>

namespace verbora {

namespace {

void click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
}

}  // namespace

RatingPanel::RatingPanel(io::Prefs& prefs) : m_prefs(prefs) {
  setFrameCalls(FrameCalls::None);
  const char* configured = std::getenv(kFeedbackMailVariable);
  // A variable that is set but empty counts as unset, so the mail link does not lose its
  // recipient.
  recipient = configured && *configured ? configured : kDefaultRecipient;
}

void RatingPanel::start() { hideRatingToastMsg(); }

std::string RatingPanel::feedbackLink() const {
  // The address is a setting and goes as it is; openUrl refuses it if it
  // holds spaces or control characters. Subject and body are encoded.
  return "mailto:" + recipient + "?subject=" + io::urlEncode(subject) +
         "&body=" + io::urlEncode(body);
}

void RatingPanel::showStars(int filled) {
  for (std::size_t i = 0; i < rateStars.size(); ++i) {
    if (ui::Image* star = rateStars[i].get())
      star->setColor(static_cast<int>(i) < filled ? fillStar : emptyStar);
  }
}

void RatingPanel::onRatingApply(int index) {
  ratestar = std::clamp(index, 0, 5);
  click();
  showStars(ratestar);
}

void RatingPanel::onRatingSubmit() {
  click();
  // Without a chosen star nothing is stored and the panel stays open.
  if (ratestar <= 0) return;
  if (ratestar <= 3) {
    io::openUrl(feedbackLink());
  } else if (NativeServices* services = NativeServices::Instance()) {
    services->OnRateApplication();
  }
  m_prefs.setInt(kRatingKey, ratestar);
  m_prefs.save();
  if (engine::Node* toast = ratingToastMsg.get()) toast->setActive(true);
  invoke("close", kToastSeconds, &RatingPanel::close);
}

void RatingPanel::onResetRating() {
  click();
  close();
}

void RatingPanel::close() {
  // The player may press the close button while the toast is up. The pending call would otherwise
  // run close() a second time, perhaps on a panel opened again since.
  cancelInvoke("close");
  ratestar = 0;
  showStars(0);
  hideRatingToastMsg();
  if (engine::Node* shown = panel.get()) shown->setActive(false);
  // Read before the reset below, which makes the next opening count as automatic unless
  // onOpenRatingPanel sets the flag again.
  const bool automatic = !isOpenThroughBtn;
  isOpenThroughBtn = false;
  DailyRewardsBonusManager* bonus = DailyRewardsBonusManager::Instance();
  if (automatic && bonus && bonus->isMyBonusReady) bonus->onShowDailyRewardBonus();
}

void RatingPanel::onOpenRatingPanel() {
  isOpenThroughBtn = true;
  if (engine::Node* shown = panel.get()) shown->setActive(true);
}

void RatingPanel::hideRatingToastMsg() {
  if (engine::Node* toast = ratingToastMsg.get()) toast->setActive(false);
}

}  // namespace verbora
