/*
 * Settles the result of a timed level and plays it out on the panel. onEventComplete keeps the
 * first result, reads the reward from the challenge or the played event depending on the game
 * mode, fills the labels and, on a win, adds the reward and saves the win before a particle moves.
 * The rest is a chain of delayed calls: the bonus coins fly if there are some, then rewardPayout,
 * then enableHome, which frees the home button locked at the start. A loss skips the chain and
 * frees the button at once.
 */
#include "events/EventComplete.h"

#include "backend/EventManager.h"
#include "backend/StorageManagement.h"
#include "core/ActionsContainer.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "core/RewardKeys.h"
#include "engine/core/Node.h"
#include "engine/core/NodeTweens.h"
#include "engine/io/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SceneKit.h"
#include "events/ChallengeRotation.h"
#include "events/EventReward.h"
#include "wordsearch/GameActivityManager.h"

namespace verbora {

namespace {

EventComplete* g_instance = nullptr;

void setText(const engine::ComponentHandle<ui::Label>& label, const std::string& text) {
  if (ui::Label* l = label.get()) l->setText(text);
}

void playCoin() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onPlaySound("Coin");
}

}  // namespace

EventComplete::EventComplete(io::Prefs& prefs) : m_prefs(prefs) {}

EventComplete* EventComplete::Instance() { return g_instance; }

void EventComplete::awake() {
  if (!g_instance) g_instance = this;
}

// Only the registered panel clears the pointer, so destroying a second panel leaves Instance()
// pointing at the first.
void EventComplete::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

// The subscription reports only later changes, so the total at the start is read here.
void EventComplete::start() { coinUpdate(); }

void EventComplete::onEnable() {
  m_events += ActionsContainer::onUpdateCoin.subscribe([this] { coinUpdate(); });
}

void EventComplete::onDisable() { m_events.reset(); }

void EventComplete::coinUpdate() {
  if (const DataController* data = DataController::Instance())
    setText(HeaderCoinTxt, std::to_string(data->totalCoin));
}

void EventComplete::onEventComplete(bool isWin) {
  // The clock running out and the finished event can both report a result. The first one stands,
  // which also keeps the reward from being added twice.
  if (m_shown) return;
  m_shown = true;
  m_win = isWin;
  ui::setShown(bg, true);
  ui::setShown(eventCompleteObj, true);
  ui::setShown(winObj, false);
  ui::setShown(lossObj, false);
  // Locked while the effects run; enableHome ends the chain on a win, and the loss branch unlocks
  // it directly.
  if (ui::Button* home = homeBtn.get()) home->setInteractable(false);

  DataController* data = DataController::Instance();
  const bool daily = data && data->gamemode == GameMode::DailyChallenge;
  std::string type;
  int amount = 0;
  if (daily) {
    type = data->challenge.event_reward_type;
    amount = data->challenge.event_reward_value;
  } else if (EventManager* manager = EventManager::Instance()) {
    if (const StoreGameEvents* event = manager->getCurrentPlayedEvent()) {
      type = event->event_reward_type;
      amount = event->event_reward_value;
    }
  }
  // An unknown key gives no kind: the picture falls back to the coin, but the amount stays 0 and
  // nothing is paid. A Bomb reward of 5 reads "+5 lens" on a win and "+0 lens" on a loss.
  const auto kind = rewardFromKey(type);
  myReward = kind.value_or(RewardEnum::Coin);
  m_powerUp = kind && *kind != RewardEnum::Coin;
  m_rewardAmount = kind && isWin ? amount : 0;
  ui::setShown(HeaderReward, m_powerUp);
  if (ui::Image* icon = RewardEarnIcon.get())
    icon->setPicture(std::string(rewardPicture(myReward)));
  if (m_powerUp) {
    if (ui::Image* icon = HeaderRewardIcon.get())
      icon->setPicture(std::string(rewardPicture(myReward)));
    // Read before addReward below, so the header first shows the old count. With 3 held and 2 won
    // it shows 3, and rewardPayout later sets it to 3 + 2 = 5.
    m_headerCount = data ? data->rewardCount(myReward) : 0;
    setText(HeaderRewardTxt, std::to_string(m_headerCount));
  }
  setText(RewardEarnTxt,
          "+" + std::to_string(m_rewardAmount) + (kind ? events::rewardSuffix(type) : ""));

  if (!isWin) {
    ui::setShown(lossObj, true);
    setText(msg_1,
            daily ? "You could not complete the challenge!" : "You could not complete the event!");
    setText(msg_2, "Be Faster next time!");
    setText(RewardEarnCoinTxt, "+0 coins");
    if (ui::Button* home = homeBtn.get()) home->setInteractable(true);
    return;
  }

  ui::setShown(winObj, true);
  setText(msg_1, daily ? "You successfully completed the challenge"
                       : "You successfully completed the event in time!");
  setText(msg_2, "You were too fast!");
  const int bonus = data ? data->totalBonus : 0;
  setText(RewardEarnCoinTxt, "+" + std::to_string(std::max(0, bonus)) + " coins");
  // Pay and record together: whatever happens to the panel from here on,
  // the reward is on the account and the event or challenge is marked won.
  // The bonus coins are only shown: the level-complete step that runs before
  // this panel has already paid them.
  if (data && kind && m_rewardAmount > 0) data->addReward(*kind, m_rewardAmount);
  recordWin(daily);
  // With a bonus the home button unlocks after 1.0 + 1.1 = 2.1 seconds, without one after 1.1.
  if (bonus > 0) {
    fly(bonusParticle, coinTarget, std::string(rewardPicture(RewardEnum::Coin)));
    playCoin();
    invoke("rewardPayout", kBonusToRewardSeconds, &EventComplete::rewardPayout);
  } else {
    rewardPayout();
  }
}

void EventComplete::recordWin(bool dailyChallenge) {
  if (dailyChallenge) {
    events::recordChallengeWin(m_prefs, io::Clock::instance().now());
    return;
  }
  EventManager* manager = EventManager::Instance();
  StoreGameEvents* event = manager ? manager->getCurrentPlayedEvent() : nullptr;
  StorageManagement* store = StorageManagement::Instance();
  if (!event || !store) return;
  // Set before the copy below, so the saved entry carries the Complete status too.
  event->status = static_cast<int>(GameEventsStatus::Complete);
  auto& won = store->playerStoreData.storeCompletedEvents;
  // Matched by id, so an event already in the saved list is not added a second time.
  const bool already = std::any_of(won.begin(), won.end(),
                                   [&](const StoreGameEvents& e) { return e.id == event->id; });
  if (!already) won.push_back(*event);
  store->WriteToFile();
}

// Changes no balance, as the reward was added in onEventComplete; it only moves the particle and
// brings the header count up to date.
void EventComplete::rewardPayout() {
  fly(rewardParticle, m_powerUp ? HeaderReward : coinTarget, std::string(rewardPicture(myReward)));
  playCoin();
  if (m_powerUp) setText(HeaderRewardTxt, std::to_string(m_headerCount + m_rewardAmount));
  invoke("enableHome", kRewardToHomeSeconds, &EventComplete::enableHome);
}

// Sends `particle` from the earned-reward icon to `target`. If one of the three nodes is gone the
// effect is skipped, and since the callers schedule the next step themselves, the home button
// still unlocks.
void EventComplete::fly(const engine::NodeHandle& particle, const engine::NodeHandle& target,
                        const std::string& picture) {
  engine::Node* node = particle.get();
  const engine::Node* to = target.get();
  const engine::Node* from = RewardEarnIcon ? &RewardEarnIcon->node() : nullptr;
  if (!node || !to || !from) return;
  if (auto* image = node->getComponent<ui::Image>()) image->setPicture(picture);
  node->setActive(true);
  node->setWorldPosition(from->worldCenter());
  // The callback holds a handle, not the node pointer, because the node may be destroyed before
  // the move ends.
  engine::NodeHandle flying = particle;
  // The 0.8 seconds are shorter than both delays of the chain, so a particle is due to land before
  // the next step begins.
  engine::tween::move(*node, to->worldCenter(), 0.8)
      .setEase(engine::Ease::InOutQuad)
      .onComplete([flying] {
        if (engine::Node* n = flying.get()) n->setActive(false);
      });
}

void EventComplete::enableHome() {
  if (ui::Button* home = homeBtn.get()) home->setInteractable(true);
}

void EventComplete::listenForWin(engine::Event<>& finished) {
  // Kept apart from m_events, which onDisable resets: the panel is inactive until it has a result
  // and must still hear this event then.
  m_finished = finished.subscribe([this] { onEventComplete(true); });
}

void EventComplete::onHomeBtn() {
  if (StorageManagement* store = StorageManagement::Instance()) store->WriteToFile();
  if (GameActivityManager* screen = GameActivityManager::Instance()) screen->gotoHome();
}

void EventComplete::onOpenLuckyWheel() {
  if (DataController* data = DataController::Instance()) data->onOpenWheelOfFortune(myReward);
}

}  // namespace verbora
