/*
 * Ties an action to a node's button; awake only looks for an existing Button, so bindClick adds a
 * missing one before it adds the ClickAction.
 */
#include "leagues/ClickAction.h"

#include "engine/core/Node.h"
#include "engine/ui/Button.h"

namespace verbora {

void ClickAction::awake() {
  if (auto* button = node().getComponent<ui::Button>()) {
    m_click = button->onClick().subscribe([this] {
      if (m_action) m_action();
    });
  }
}

ui::Button& bindClick(engine::Node& node, std::function<void()> action) {
  auto* button = node.getComponent<ui::Button>();
  if (!button) button = &node.addComponent<ui::Button>();
  node.addComponent<ClickAction>(std::move(action));
  return *button;
}

}  // namespace verbora
