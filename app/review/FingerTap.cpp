/*
 * Clicks a named button's centre only once the node is active, its Button is interactable and a
 * hit test at that same point lands within it.
 */
#include "app/review/FingerTap.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

namespace verbora::review {

bool tapIfReachable(engine::Engine& engine, const char* name) {
  engine::Node* node = engine.findNode(name);
  if (!node || !node->activeInHierarchy()) return false;
  auto* button = node->getComponent<ui::Button>();
  if (!button || !button->interactable()) return false;
  engine::Node* hit = engine.pointer().hitTest(node->worldCenter());
  if (!hit || !hit->isChildOf(*node)) return false;
  engine.pointer().clickAt(node->worldCenter());
  return true;
}

}  // namespace verbora::review
