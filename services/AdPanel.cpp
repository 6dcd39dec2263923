#include "services/AdPanel.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SceneKit.h"

#include <cmath>

namespace verbora {
namespace {

ui::Color colorOr(std::string_view text, ui::Color fallback) {
  ui::Color color;
  return ui::Color::parse(text, color) ? color : fallback;
}

// `look` in `color`.
ui::TextLook colored(ui::TextLook look, ui::Color color) {
  look.color = color;
  return look;
}

}  // namespace

AdPanel& AdPanel::show(engine::Engine& engine, const HouseAdCreative& creative, Finished finished,
                       const AdPanelLook& look) {
  engine::Node& node = engine.createNode(std::string(kPanelName));
  engine.keepAcrossScenes(node);
  node.stretchToParent();
  node.setAsLastSibling();
  AdPanel& panel = node.addComponent<AdPanel>();
  panel.m_onFinished = std::move(finished);
  panel.m_remaining = creative.duration_seconds;
  panel.build(creative, look);
  return panel;
}

void AdPanel::build(const HouseAdCreative& creative, const AdPanelLook& look) {
  using engine::Vec2;
  const ui::Color foreground = colorOr(creative.foreground, ui::Color::white());
  auto& background = node().addComponent<ui::Image>();
  background.setColor(colorOr(creative.background, ui::Color::fromHex(0x3D5AFE)));
  if (!creative.image.empty()) background.setPicture(creative.image);

  ui::addLabel(ui::place(node(), std::string(kTitleName), {0.5, 0.62}, {}, {960, 160}),
               creative.title, colored(look.title, foreground));
  ui::addLabel(ui::place(node(), std::string(kTextName), {0.5, 0.5}, {}, {900, 200}), creative.text,
               colored(look.text, foreground));
  auto& countdown =
      ui::addLabel(ui::place(node(), std::string(kCountdownName), {0.5, 0.35}, {}, {400, 120}), "",
                   colored(look.countdown, colorOr(creative.accent, foreground)));
  m_countdown = countdown.handleAs<ui::Label>();
  showCountdown();

  engine::Node& closeNode =
      ui::place(node(), std::string(kCloseName), {0.92, 0.95}, {}, {120, 120});
  ui::addPanel(closeNode, look.close);
  ui::addButton(closeNode, handleAs<AdPanel>(), &AdPanel::close, 1.0);
  ui::addLabel(ui::stretch(closeNode, "AdCloseLabel"), "X", look.closeMark);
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
  m_onFinished = nullptr;
}

}  // namespace verbora
