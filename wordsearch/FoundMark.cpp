/*
 * Creates the number label on first use and reuses it later, so a second call changes the text and
 * colour but not the size or corner. The label's text is the only store of the number; foundMarkOf
 * parses it back.
 */
#include "wordsearch/FoundMark.h"

#include "engine/core/Node.h"
#include "engine/ui/Label.h"

#include <string>

namespace verbora {

void showFoundMark(engine::Node& host, int number, const ui::Color& colour, double size,
                   Corner corner) {
  engine::Node* mark = host.findChild(kFoundMarkName);
  if (!mark) {
    mark = &host.createChild(std::string(kFoundMarkName));
    const double side = corner == Corner::TopLeft ? 0.0 : 1.0;
    mark->setAnchors({side, 1});
    mark->setPivot({side, 1});
    // At size 40 the box is 48 by 40, inset 12 sideways and 4 down.
    mark->setSize({size * 1.2, size});
    mark->setAnchoredPosition({(corner == Corner::TopLeft ? 1 : -1) * size * 0.3, -size * 0.1});
    auto& label = mark->addComponent<ui::Label>("");
    label.setFontSize(size * 0.8);
    label.setBold(true);
    label.setRaycastTarget(false);
  }
  auto* label = mark->getComponent<ui::Label>();
  if (!label) return;
  label->setText(std::to_string(number));
  label->setColor(colour);
  mark->setActive(true);
}

int foundMarkOf(const engine::Node& host) {
  const engine::Node* mark = host.findChild(kFoundMarkName);
  // A hidden mark counts as none, and the empty check below keeps stoi from throwing.
  const auto* label = mark && mark->activeSelf() ? mark->getComponent<ui::Label>() : nullptr;
  if (!label || label->text().empty()) return 0;
  return std::stoi(label->text());
}

}  // namespace verbora
