#include "app/scenes/Overlays.h"

#include "app/scenes/SceneKit.h"
#include "app/theme/Palette.h"
#include "core/DataController.h"
#include "core/ErrorManager.h"
#include "core/LoadingSpinner.h"
#include "engine/ui/Button.h"
#include "leagues/ClickAction.h"

namespace verbora::scenes {
namespace {

using engine::Node;
using engine::Vec2;

// A node stretched over `parent` whose pivot is its bottom centre, so the
// overlay motion's local heights are measured from the bottom of the screen.
Node& bottomHolder(Node& parent, std::string name) {
  Node& holder = fill(parent, std::move(name));
  holder.setPivot({0.5, 0});
  return holder;
}

// Places `node` at local height `y` above its holder's bottom centre.
void atHeight(Node& node, Vec2 size, double y) {
  node.setAnchors({0.5, 0});
  node.setPivot({0.5, 0.5});
  node.setSizeDelta(size);
  node.setAnchoredPosition({0, y});
}

ui::Image& addDimmer(Node& node) {
  auto& dim = node.addComponent<ui::Image>();
  dim.setColor(ui::Color::fromHex(0x140F33).withAlpha(0.6f));
  // The dimmer swallows touches, so nothing under an overlay reacts.
  dim.setRaycastTarget(true);
  return dim;
}

void buildLoading(Node& parent, DataController& data) {
  const theme::Palette& colors = theme::palette();
  Node& overlay = fill(parent, "LoadingOverlay");
  addDimmer(overlay);
  Node& card = child(overlay, "Card", {540, 960}, {820, 520});
  addPanel(card, colors.tile, 56);
  Node& spinner = child(card, "Spinner", {410, 400}, {110, 110});
  addPicture(spinner, "icon:compass");
  spinner.addComponent<LoadingSpinner>().spped = 180;
  auto& title = addLabel(child(card, "Message", {410, 270}, {740, 80}), "Loading", 56, colors.textDark);
  auto& detail = addLabel(child(card, "Detail", {410, 195}, {740, 60}), "", 34, colors.textDark, Font::Text);
  Node& track = child(card, "Track", {410, 95}, {640, 40});
  addPanel(track, colors.textDark.withAlpha(0.15f), 20, false);
  Node& barNode = child(track, "Bar", {320, 20}, {640, 40});
  auto& bar = addPanel(barNode, colors.accent, 20, false);
  bar.setFillMethod(ui::FillMethod::Horizontal);
  bar.setFillAmount(0);
  overlay.setActive(false);
  data.loadingObj = overlay.handle();
  data.loadingTxt = title.handleAs<ui::Label>();
  data.loadingDetailMsgTxt = detail.handleAs<ui::Label>();
  data.progressBar = bar.handleAs<ui::Image>();
}

void buildToast(Node& parent, DataController& data) {
  const theme::Palette& colors = theme::palette();
  // The toast rests above the clip band's top edge while hidden.
  Node& band = parent.createChild("ToastBand");
  band.setAnchors({0, 0}, {1, 0});
  band.setPivot({0.5, 0});
  band.setSizeDelta({0, DataController::kToastHiddenY - 100});
  band.setClipsChildren(true);
  Node& toast = band.createChild("Toast");
  atHeight(toast, {860, 130}, DataController::kToastHiddenY);
  addPanel(toast, colors.textDark.withAlpha(0.92f), 65);
  auto& text = addLabel(fill(toast, "Text"), "", 42, colors.text, Font::Text);
  data.toastMsgObj = toast.handle();
  data.toastMsgTxt = text.handleAs<ui::Label>();
}

void buildCoinsShort(Node& parent, DataController& data) {
  const theme::Palette& colors = theme::palette();
  Node& holder = bottomHolder(parent, "CoinsShortHolder");
  Node& banner = holder.createChild("CoinsShort");
  atHeight(banner, {940, 170}, DataController::kBannerHiddenY);
  addPanel(banner, colors.negative, 48);
  addPicture(child(banner, "Icon", {100, 85}, {110, 110}), "icon:coin");
  addLabel(child(banner, "Title", {530, 110}, {740, 64}), "Not enough coins", 50, colors.text);
  addLabel(child(banner, "Text", {530, 52}, {740, 46}), "Win levels or spin the wheel for more", 32, colors.text,
           Font::Text);
  data.not_enough_coin_obj = banner.handle();
}

}  // namespace

void buildDataOverlays(Node& parent, DataController& data) {
  buildToast(parent, data);
  buildCoinsShort(parent, data);
  buildLoading(parent, data);
}

void buildErrorPanel(Node& parent, ErrorManager& errors) {
  const theme::Palette& colors = theme::palette();
  Node& panel = fill(parent, "ErrorPanel");
  addDimmer(panel);
  Node& box = panel.createChild("ErrorBox");
  box.setAnchors({0.5, 0.5});
  box.setSizeDelta({880, 620});
  box.setAnchoredPosition({0, ErrorManager::kBoxHiddenY});
  addPanel(box, colors.tile, 60);
  Node& badge = child(box, "Badge", {440, 620}, {170, 170});
  addPanel(badge, colors.negative, 85);
  addLabel(fill(badge, "Mark"), "!", 110, colors.text);
  auto& title = addLabel(child(box, "Title", {440, 440}, {800, 90}), "", 60, colors.textDark);
  auto& message = addLabel(child(box, "Message", {440, 320}, {760, 140}), "", 38, colors.textDark, Font::Text);
  message.setWrap(true);
  Node& close = child(box, "CloseBtn", {440, 110}, {420, 130});
  addPanel(close, colors.accent, 65);
  auto& buttonText = addLabel(fill(close, "Text"), "OK", 52, colors.text);
  close.getComponent<ui::Image>()->setRaycastTarget(true);
  bindClick(close, errors.handleAs<ErrorManager>(), &ErrorManager::onCloseError).setPressedScale(0.95);
  errors.errorPanel = panel.handle();
  errors.errorBox = box.handle();
  errors.errorTitle = title.handleAs<ui::Label>();
  errors.errorMsgTxt = message.handleAs<ui::Label>();
  errors.buttonTxt = buttonText.handleAs<ui::Label>();
}

}  // namespace verbora::scenes
