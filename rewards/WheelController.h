#pragma once
// WheelController: the fortune wheel overlay. Opened for one reward kind
// (DataController::onWheelOfFortuneRequested, raised from the map, the game
// screen and the event result), it shows that kind's eight slices; a spin
// draws its slice first, turns the wheel for five seconds to exactly that
// slice's angle, and pays the slice the wheel then shows, so what the player
// sees under the pointer is always what is paid. Each kind has a number of
// spins per run of the game.
//
// The prize popup pays once: Claim pays the amount, Double pays twice the
// amount after a rewarded advertisement (or the plain amount if it fails or
// is closed early). Back closes the overlay whenever no spin is running.
//
// One per scene that can open the wheel; `ins` is the first one created
// until it is destroyed. Main thread only.

#include "core/GameEnums.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "rewards/WheelLayout.h"

#include <vector>

namespace verbora::ui {
class Button;
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class WheelController : public engine::Component {
 public:
  static WheelController* ins();

  std::vector<rewards::RewardCategories> wheelCategories = rewards::defaultWheelCategories();
  bool controlResultReward = true;

  engine::NodeHandle spinWheel;
  engine::NodeHandle wheelParent;
  engine::Template pieceTemplate;
  engine::NodeHandle popupPanel;
  engine::ComponentHandle<ui::Button> spinBtn;
  engine::ComponentHandle<ui::Button> claimBtn;
  engine::ComponentHandle<ui::Button> x2Btn;
  engine::ComponentHandle<ui::Button> Back_Button;
  engine::ComponentHandle<ui::Image> rewardImageHeader;
  engine::ComponentHandle<ui::Label> rewardTextHeader;
  engine::ComponentHandle<ui::Image> rewardImagePopup;
  engine::ComponentHandle<ui::Label> rewardTextPopup;
  engine::ComponentHandle<ui::Label> T_Clam;
  engine::ComponentHandle<ui::Label> T_Status;
  engine::ComponentHandle<ui::Label> wheelCoins;
  engine::ComponentHandle<ui::Label> spinsLeftTxt;
  engine::NodeHandle winEffect;

  // Shows the wheel for `reward`'s layout.
  void openFortuneWheel(RewardEnum reward);
  void TurnWheel();
  void ClaimReward();
  void onX2Btn();
  void close_spinWheel();

  // The layout shown.
  const rewards::RewardCategories& selectedCategories() const {
    return wheelCategories[m_selected];
  }
  bool isOpen() const;
  bool isSpinning() const { return m_spinning; }
  // The slice the last spin stopped at, and the wheel's resting angle.
  int rewardIndex() const { return m_rewardIndex; }
  double startAngle() const { return m_startAngle; }
  // The slice under the pointer at the wheel's current angle.
  int sliceUnderPointer() const;

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void buildWheel();
  void award();
  void grant(RewardEnum kind, int amount, bool toast);
  void resetWheels();
  void refreshCoins();
  void refreshSpinButton();
  void showHeader(int slice);

  std::size_t m_selected = 0;
  bool m_spinning = false;
  bool m_smooth = true;
  bool m_popupPaid = false;
  double m_spinTime = 0;
  double m_startAngle = 0;
  double m_finalAngle = 0;
  int m_rewardIndex = 0;
  int m_drawn = 0;
  engine::SubscriptionSet m_events;
};

}  // namespace verbora
