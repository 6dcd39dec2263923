#pragma once
// The crossword panel's small helpers: the extra-word counter, the coin
// label and the indicator of the targeted-hint mode. Each is a component on
// its own view node; CoinController and UIController keep the first one
// created as Instance() until it is destroyed. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Color.h"

namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora::Tessarel {

class ExtraWords : public engine::Component {
 public:
  // Shows n in decimal.
  void SetNumExtraWordsFound(int n);

  engine::ComponentHandle<ui::Label> extraWordsText;

 protected:
  void awake() override { setFrameCalls(FrameCalls::None); }
};

class CoinController : public engine::Component {
 public:
  // The first CoinController created, or null.
  static CoinController* Instance();
  // Shows the number in decimal.
  void SetCoinsText(int coins);

  engine::ComponentHandle<ui::Label> coinsText;

 protected:
  void awake() override;
  void onDestroy() override;
};

class UIController : public engine::Component {
 public:
  // The first UIController created, or null.
  static UIController* Instance();
  // Shows whether the targeted-hint mode is on: icon colour and overlay.
  void UpdatePlayerSelectingHint(bool playerSelectingHint);

  engine::ComponentHandle<ui::Image> hintSelectIcon;
  ui::Color hintSelectIconNormalColor = ui::Color::white();
  ui::Color hintSelectIconActiveColor = ui::Color::white();
  engine::NodeHandle hintSelectOverlay;

 protected:
  void awake() override;
  void onDestroy() override;
};

}  // namespace verbora::Tessarel
