#pragma once
// PiggyBankManager: the savings jar of the home screen. Each content load at
// start-up drops 10 coins in (DataController does that); the jar holds 500.
// Full, it can be broken for its 500 coins, or for 1,000 after a rewarded
// advertisement; an advertisement that fails or is closed early breaks it
// for the plain 500, so the savings are paid exactly once either way.
//
// One per home scene; the first one created is Instance() until it is
// destroyed. Built by buildPiggyBankPanel (RewardScreens.h); main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace verbora::io {
class Prefs;
}
namespace verbora::ui {
class Button;
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class PiggyBankManager : public engine::Component {
 public:
  explicit PiggyBankManager(io::Prefs& prefs);
  static PiggyBankManager* Instance();

  int totalCoinRequired = 500;
  int currentCoin = 0;
  engine::NodeHandle rightSign;
  engine::ComponentHandle<ui::Image> progressBar;
  engine::ComponentHandle<ui::Label> coinTxt;
  engine::ComponentHandle<ui::Label> headerCoinTxt;
  engine::ComponentHandle<ui::Button> redeemBtn;
  engine::ComponentHandle<ui::Button> x2Btn;
  engine::ComponentHandle<ui::Button> cancelBtn;
  engine::NodeHandle coinCollectionEffect;

  // Shows the jar as stored now (clamped to its capacity).
  void addBonusCoin(int current);
  void onRedeemBtn();
  void on2XBtn();
  void onCloseBtn();
  bool isFull() const { return currentCoin >= totalCoinRequired; }

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void setBreakButtons(bool interactable);
  void commonReset();
  void refreshHeader();

  io::Prefs& m_prefs;
  bool m_breaking = false;
  engine::SubscriptionSet m_events;
};

}  // namespace verbora
