/*
 * Writes numbers and the hint mode into the panel's views, and registers the two controllers. Each
 * controller claims its global pointer in awake if it is still empty and clears it in onDestroy.
 * Views are looked up through handles on each call, so a missing one is skipped.
 */
#include "crossword/PanelCounters.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <string>

namespace verbora::Tessarel {
namespace {

CoinController* g_coinController = nullptr;
UIController* g_uiController = nullptr;

}  // namespace

void ExtraWords::SetNumExtraWordsFound(int n) {
  if (ui::Label* text = extraWordsText.get()) text->setText(std::to_string(n));
}

CoinController* CoinController::Instance() { return g_coinController; }

void CoinController::awake() {
  setFrameCalls(FrameCalls::None);
  if (!g_coinController) g_coinController = this;
}

void CoinController::onDestroy() {
  // A later controller never took the pointer, so destroying it must not clear the first one's
  // registration.
  if (g_coinController == this) g_coinController = nullptr;
}

void CoinController::SetCoinsText(int coins) {
  if (ui::Label* text = coinsText.get()) text->setText(std::to_string(coins));
}

UIController* UIController::Instance() { return g_uiController; }

void UIController::awake() {
  setFrameCalls(FrameCalls::None);
  if (!g_uiController) g_uiController = this;
}

void UIController::onDestroy() {
  if (g_uiController == this) g_uiController = nullptr;
}

void UIController::UpdatePlayerSelectingHint(bool playerSelectingHint) {
  // Icon and overlay are handled separately, so either can be absent without affecting the other.
  if (ui::Image* icon = hintSelectIcon.get()) {
    icon->setColor(playerSelectingHint ? hintSelectIconActiveColor : hintSelectIconNormalColor);
  }
  if (engine::Node* overlay = hintSelectOverlay.get()) overlay->setActive(playerSelectingHint);
}

}  // namespace verbora::Tessarel
