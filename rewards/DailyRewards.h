#pragma once
// DailyRewards: the free coin reward the home screen gives once every 24
// hours. While it is not ready the panel counts down; when ready its check
// mark shows and two buttons offer 25 coins, or 50 after a rewarded
// advertisement. The doubled claim pays exactly once whatever the
// advertisement answers: 50 when it reports success, the plain 25 when it
// fails or is closed early, so the player never loses the day's reward.
//
// Built by buildDailyRewardPanel (RewardScreens.h); main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <cstdint>

namespace verbora::io {
class Prefs;
}
namespace verbora::ui {
class Button;
class Label;
}  // namespace verbora::ui

namespace verbora {

class DailyRewards : public engine::Component {
 public:
  static constexpr int kClaimCoins = 25;
  static constexpr int kDoubleCoins = 50;
  // Seconds from a claim to the panel closing.
  static constexpr double kCloseSeconds = 2.0;

  // Reads and writes the claim in `prefs`, which must outlive this.
  explicit DailyRewards(io::Prefs& prefs);

  engine::NodeHandle panelUIObj;
  engine::NodeHandle correctSign;
  engine::NodeHandle coinCollectEffect;
  engine::ComponentHandle<ui::Button> rewardBtn;
  engine::ComponentHandle<ui::Button> x2Btn;
  engine::ComponentHandle<ui::Label> coins;
  engine::ComponentHandle<ui::Label> timerTxt;

  void onClaimBtn();
  void onX2Btn();
  // True while the reward can be claimed.
  bool isReady() const { return m_remaining <= 0 && !m_claiming; }
  std::int64_t remainingSeconds() const { return m_remaining; }

 protected:
  void start() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void tick();
  void showCountdown();
  void setButtons(bool interactable);
  void pay(int amount);
  void resetAfterClaim();
  void refreshCoins();

  io::Prefs& m_prefs;
  std::int64_t m_remaining = 0;
  bool m_claiming = false;
  engine::SubscriptionSet m_events;
};

}  // namespace verbora
