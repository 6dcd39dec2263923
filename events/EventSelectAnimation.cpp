/*
 * Fills and pops up the start banner for the chosen event or challenge, then leads from its start
 * button into the game. The start is a chain of delayed calls: switchToPlayArea shows the loading
 * overlay, closeBanner hides the banner 3 seconds later, and openGame hands over to DataController
 * 1 second after that. m_starting is set when the chain begins and cleared when it ends; meanwhile
 * it blocks a repeated start and close().
 */
#include "events/EventSelectAnimation.h"

#include "backend/EventManager.h"
#include "core/DataController.h"
#include "core/RewardKeys.h"
#include "engine/core/Node.h"
#include "engine/core/NodeTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "events/EventClock.h"
#include "events/EventReward.h"

namespace verbora {

namespace {
EventSelectAnimation* g_instance = nullptr;
}

EventSelectAnimation* EventSelectAnimation::Instance() { return g_instance; }

void EventSelectAnimation::awake() {
  if (!g_instance) g_instance = this;
}

void EventSelectAnimation::onDestroy() {
  // Only the holder clears the slot, so destroying a later duplicate leaves the first one
  // reachable.
  if (g_instance == this) g_instance = nullptr;
}

void EventSelectAnimation::eventSelected(int minutes) {
  DataController* data = DataController::Instance();
  std::string type;
  int amount = 0;
  // The game mode picks the source of the reward; if neither source applies, the type stays empty
  // and the amount 0.
  if (data && data->gamemode == GameMode::DailyChallenge) {
    type = data->challenge.event_reward_type;
    amount = data->challenge.event_reward_value;
  } else if (EventManager* manager = EventManager::Instance()) {
    if (const StoreGameEvents* event = manager->getCurrentPlayedEvent()) {
      type = event->event_reward_type;
      amount = event->event_reward_value;
    }
  }
  if (ui::Label* time = timeTxt.get()) time->setText(events::clockText(minutes, 0));
  const auto kind = rewardFromKey(type);
  if (ui::Label* reward = rewardTxt.get()) reward->setText(events::bannerRewardText(type, amount));
  if (ui::Image* icon = rewardIcon.get()) {
    // A key that maps to no reward hides the icon, so a picture from an earlier opening can't
    // linger.
    icon->node().setActive(kind.has_value());
    if (kind) icon->setPicture(std::string(rewardPicture(*kind)));
  }
  m_starting = false;
  if (engine::Node* node = banner.get()) {
    node->setActive(true);
    // Resetting the scale makes the pop replay on each opening: from 0.6, briefly past 1.0 through
    // OutBack, then settling at 1.0.
    node->setLocalScale(0.6);
    engine::tween::scale(*node, 1.0, 0.25).setEase(engine::Ease::OutBack);
  }
}

void EventSelectAnimation::switchToPlayArea() {
  // A second tap while the game is opening would open it twice.
  if (m_starting) return;
  m_starting = true;
  if (DataController* data = DataController::Instance()) data->onShowLoading(true, "Loading..", "");
  invoke("closeBanner", kLoadingSeconds, &EventSelectAnimation::closeBanner);
}

void EventSelectAnimation::close() {
  // Hiding the banner here would not cancel the pending calls, and the game would still open.
  if (m_starting) return;
  if (engine::Node* node = banner.get()) node->setActive(false);
}

bool EventSelectAnimation::isOpen() const {
  const engine::Node* node = banner.get();
  return node && node->activeSelf();
}

void EventSelectAnimation::closeBanner() {
  if (engine::Node* node = banner.get()) node->setActive(false);
  invoke("openGame", kCloseSeconds, &EventSelectAnimation::openGame);
}

void EventSelectAnimation::openGame() {
  m_starting = false;
  if (DataController* data = DataController::Instance()) data->onLevelSelected();
}

}  // namespace verbora
