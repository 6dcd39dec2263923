#include "services/AdPanel.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <cmath>

namespace verbora {
namespace {

ui::Color colorOr(std::string_view text, ui::Color fallback) {
  ui::Color color;
  return ui::Color::parse(text, color) ? color : fallback;
}

engine::Node& placedChild(engine::Node& parent, std::string_view name, engine::Vec2 anchor,
                          engine::Vec2 size) {
  engine::Node& node = parent.createChild(std::string(name));
  node.setAnchors(anchor);
  node.setSizeDelta(size);
  return node;
}

}  // namespace

AdPanel& AdPanel::show(engine::Engine& engine, const HouseAdCreative& creative, Finished finished) {
  engine::Node& node = engine.createNode(std::string(kPanelName));
  engine.keepAcrossScenes(node);
  node.stretchToParent();
  node.setAsLastSibling();
  AdPanel& panel = node.addComponent<AdPanel>();
  panel.m_onFinished = std::move(finished);
  panel.m_remaining = creative.duration_seconds;
  panel.build(creative);
  return panel;
}

void AdPanel::build(const HouseAdCreative& creative) {
  const ui::Color foreground = colorOr(creative.foreground, ui::Color::white());
  auto& background = node().addComponent<ui::Image>();
  background.setColor(colorOr(creative.background, ui::Color::fromHex(0x3D5AFE)));
  if (!creative.image.empty()) background.setPicture(creative.image);

  auto& title = placedChild(node(), kTitleName, {0.5, 0.62}, {960, 160}).addComponent<ui::Label>(creative.title);
  title.setFontSize(84);
  title.setBold(true);
  title.setColor(foreground);

  auto& text = placedChild(node(), kTextName, {0.5, 0.5}, {900, 200}).addComponent<ui::Label>(creative.text);
  text.setFontSize(52);
  text.setColor(foreground);

  auto& countdown = placedChild(node(), kCountdownName, {0.5, 0.35}, {400, 120}).addComponent<ui::Label>();
  countdown.setFontSize(64);
  countdown.setColor(colorOr(creative.accent, foreground));
  m_countdown = countdown.handleAs<ui::Label>();
  showCountdown();

  engine::Node& closeNode = placedChild(node(), kCloseName, {0.92, 0.95}, {120, 120});
  closeNode.addComponent<ui::Image>().setColor(ui::Color::black().withAlpha(0.4f));
  m_closeClick = closeNode.addComponent<ui::Button>().onClick().subscribe([this] { close(); });
  auto& cross = closeNode.createChild("AdCloseLabel").addComponent<ui::Label>("X");
  cross.node().stretchToParent();
  cross.setColor(ui::Color::white());
}

int AdPanel::secondsLeft() const { return static_cast<int>(std::ceil(std::max(0.0, m_remaining))); }

void AdPanel::showCountdown() {
  if (ui::Label* label = m_countdown.get()) label->setText(std::to_string(secondsLeft()));
}

void AdPanel::update() {
  if (m_finished) return;
  m_remaining -= engine().clock().unscaledDeltaTime();
  showCountdown();
  if (m_remaining <= 0) finish(Outcome::WatchedToEnd);
}

void AdPanel::close() {
  if (!m_finished) finish(m_remaining <= 0 ? Outcome::WatchedToEnd : Outcome::ClosedEarly);
}

void AdPanel::finish(Outcome outcome) {
  m_finished = true;
  node().destroy();
  // Moved out first: the callback may show the next panel at once.
  Finished finished = std::move(m_onFinished);
  if (finished) finished(outcome);
}

void AdPanel::onDestroy() {
  // Torn down without an ending (the engine itself going away): nobody is
  // left to hear, and the callback's owner may already be gone.
  m_closeClick.reset();
  m_onFinished = nullptr;
}

}  // namespace verbora
