#pragma once
// EventComplete: the result panel of a timed level. On a win it pays the
// event's or challenge's reward and records the win in the same step, so
// quitting on the panel can neither lose the reward nor let the event be
// played and paid again; the particles that fly to the header afterwards
// are only the show. A loss pays nothing and the event stays playable.
//
// One per game scene; the first one created is Instance() until it is
// destroyed. Only the first result of a game is taken. Main thread only.

#include "core/GameEnums.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <string>

namespace verbora::io {
class Prefs;
}
namespace verbora::ui {
class Button;
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class EventComplete : public engine::Component {
 public:
  // Seconds from the bonus payout to the reward payout, and from the reward
  // payout to the home button becoming usable.
  static constexpr double kBonusToRewardSeconds = 1.0;
  static constexpr double kRewardToHomeSeconds = 1.1;

  // Records challenge wins in `prefs`, which must outlive this.
  explicit EventComplete(io::Prefs& prefs);

  static EventComplete* Instance();

  RewardEnum myReward = RewardEnum::Coin;
  engine::NodeHandle bg;
  engine::NodeHandle eventCompleteObj;
  engine::NodeHandle winObj;
  engine::NodeHandle lossObj;
  engine::ComponentHandle<ui::Label> msg_1;
  engine::ComponentHandle<ui::Label> msg_2;
  engine::ComponentHandle<ui::Button> homeBtn;
  engine::ComponentHandle<ui::Label> HeaderCoinTxt;
  engine::NodeHandle HeaderReward;  // the power-up counter of the header
  engine::ComponentHandle<ui::Image> HeaderRewardIcon;
  engine::ComponentHandle<ui::Label> HeaderRewardTxt;
  engine::ComponentHandle<ui::Image> RewardEarnIcon;
  engine::ComponentHandle<ui::Label> RewardEarnCoinTxt;
  engine::ComponentHandle<ui::Label> RewardEarnTxt;
  // The two effects that fly from what was earned to the header: the bonus
  // coins to the coin counter, the reward to its own counter (coins to the
  // coin counter too).
  engine::NodeHandle bonusParticle;
  engine::NodeHandle rewardParticle;
  engine::NodeHandle coinTarget;

  // Shows the result; on a win pays and records at once. A second call in
  // the same game does nothing.
  void onEventComplete(bool isWin);
  // Back to the home screen.
  void onHomeBtn();
  // Opens the fortune wheel for this result's reward kind.
  void onOpenLuckyWheel();
  bool isShown() const { return m_shown; }
  // Shows a win whenever `finished` is raised (the game screen raises it
  // after the advertisement that follows a won timed level), for as long as
  // this panel lives.
  void listenForWin(engine::Event<>& finished);

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void recordWin(bool dailyChallenge);
  void bonusPayout();
  void rewardPayout();
  void enableHome();
  void fly(const engine::NodeHandle& particle, const engine::NodeHandle& target,
           const std::string& picture);
  void coinUpdate();

  io::Prefs& m_prefs;
  bool m_shown = false;
  bool m_win = false;
  bool m_powerUp = false;
  int m_rewardAmount = 0;
  int m_headerCount = 0;
  engine::SubscriptionSet m_events;
  engine::Subscription m_finished;
};

}  // namespace verbora
