/*
 * Builds the overlays that other code shows later: toast, coins-short banner, loading card and
 * error box. The builders create nodes and store handles to them in DataController or
 * ErrorManager, and those handles are how the owners reach the overlays afterwards. The loading
 * overlay starts inactive, while the toast, the banner and the error box start at the hidden
 * heights their controllers define. Those constants tie the layout to the motion, so the anchors
 * and pivots here must stay as the heights expect.
 */
#include "app/scenes/Overlays.h"

#include "app/theme/Looks.h"
#include "app/theme/Palette.h"
#include "core/DataController.h"
#include "core/ErrorManager.h"
#include "core/LoadingSpinner.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneKit.h"

namespace verbora::scenes {
namespace {

using engine::Node;
using engine::Vec2;

// A node stretched over `parent` whose pivot is its bottom centre, so the
// overlay motion's local heights are measured from the bottom of the screen.
Node& bottomHolder(Node& parent, std::string name) {
  Node& holder = ui::stretch(parent, std::move(name));
  holder.setPivot({0.5, 0});
  return holder;
}

// Places `node` at local height `y` above its holder's bottom centre.
void atHeight(Node& node, Vec2 size, double y) {
  // Both anchors meet in one point, so the size delta is the node's real size. The pivot is the
  // node's middle, so y is the height of its centre, not of its lower edge.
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
  Node& overlay = ui::stretch(parent, "LoadingOverlay");
  addDimmer(overlay);
  Node& card = ui::place(overlay, "Card", {0, 0}, {540, 960}, {820, 520});
  ui::addPanel(card, theme::softPanel(colors.tile, 56));
  Node& spinner = ui::place(card, "Spinner", {0, 0}, {410, 400}, {110, 110});
  ui::addPicture(spinner, "icon:compass");
  spinner.addComponent<LoadingSpinner>().spped = 180;
  auto& title = ui::addLabel(ui::place(card, "Message", {0, 0}, {410, 270}, {740, 80}), "Loading",
                             theme::text(56, colors.textDark));
  auto& detail = ui::addLabel(ui::place(card, "Detail", {0, 0}, {410, 195}, {740, 60}), "",
                              theme::text(34, colors.textDark, theme::Font::Text));
  Node& track = ui::place(card, "Track", {0, 0}, {410, 95}, {640, 40});
  ui::addPanel(track, theme::softPanel(colors.textDark.withAlpha(0.15f), 20, false));
  // Same size as the track and centred in it, so a fill amount of 1 covers the track exactly and 0
  // shows it empty.
  Node& barNode = ui::place(track, "Bar", {0, 0}, {320, 20}, {640, 40});
  auto& bar = ui::addPanel(barNode, theme::softPanel(colors.accent, 20, false));
  bar.setFillMethod(ui::FillMethod::Horizontal);
  bar.setFillAmount(0);
  // Inactive until the controller turns it on; otherwise the dimmer would block touches from the
  // start.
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
  // Stretches across the parent's width at its bottom edge; the 0 in the size delta adds nothing
  // to that width.
  band.setAnchors({0, 0}, {1, 0});
  band.setPivot({0.5, 0});
  // The toast is 130 high, so its lower edge rests 65 below the hidden height, 35 above the band's
  // top. With a hidden height of 500, the band ends at 400 and the toast starts at 435, fully
  // clipped.
  band.setSizeDelta({0, DataController::kToastHiddenY - 100});
  band.setClipsChildren(true);
  Node& toast = band.createChild("Toast");
  atHeight(toast, {860, 130}, DataController::kToastHiddenY);
  ui::addPanel(toast, theme::softPanel(colors.textDark.withAlpha(0.92f), 65));
  auto& text =
      ui::addLabel(ui::stretch(toast, "Text"), "", theme::text(42, colors.text, theme::Font::Text));
  data.toastMsgObj = toast.handle();
  data.toastMsgTxt = text.handleAs<ui::Label>();
}

void buildCoinsShort(Node& parent, DataController& data) {
  const theme::Palette& colors = theme::palette();
  Node& holder = bottomHolder(parent, "CoinsShortHolder");
  Node& banner = holder.createChild("CoinsShort");
  // Measured from the bottom of the screen, because the holder's pivot is its bottom centre.
  atHeight(banner, {940, 170}, DataController::kBannerHiddenY);
  ui::addPanel(banner, theme::softPanel(colors.negative, 48));
  ui::addPicture(ui::place(banner, "Icon", {0, 0}, {100, 85}, {110, 110}), "icon:coin");
  // The text runs from 160 to 900 in the 940-wide banner, just clear of the icon, which ends at
  // 155.
  ui::addLabel(ui::place(banner, "Title", {0, 0}, {530, 110}, {740, 64}), "Not enough coins",
               theme::text(50, colors.text));
  ui::addLabel(ui::place(banner, "Text", {0, 0}, {530, 52}, {740, 46}),
               "Win levels or spin the wheel for more",
               theme::text(32, colors.text, theme::Font::Text));
  data.not_enough_coin_obj = banner.handle();
}

}  // namespace

void buildDataOverlays(Node& parent, DataController& data) {
  // Later siblings are drawn on top, so the loading overlay, built last, covers the toast and the
  // banner.
  buildToast(parent, data);
  buildCoinsShort(parent, data);
  buildLoading(parent, data);
}

void buildErrorPanel(Node& parent, ErrorManager& errors) {
  const theme::Palette& colors = theme::palette();
  Node& panel = ui::stretch(parent, "ErrorPanel");
  addDimmer(panel);
  Node& box = panel.createChild("ErrorBox");
  box.setAnchors({0.5, 0.5});
  box.setSizeDelta({880, 620});
  // Unlike the toast and the banner, the box is anchored to the panel's middle, so this height
  // counts from the screen's centre.
  box.setAnchoredPosition({0, ErrorManager::kBoxHiddenY});
  ui::addPanel(box, theme::softPanel(colors.tile, 60));
  // Height 620 is the top edge of the box, so the badge sits half above it and half inside.
  Node& badge = ui::place(box, "Badge", {0, 0}, {440, 620}, {170, 170});
  ui::addPanel(badge, theme::softPanel(colors.negative, 85));
  ui::addLabel(ui::stretch(badge, "Mark"), "!", theme::text(110, colors.text));
  auto& title = ui::addLabel(ui::place(box, "Title", {0, 0}, {440, 440}, {800, 90}), "",
                             theme::text(60, colors.textDark));
  auto& message = ui::addLabel(ui::place(box, "Message", {0, 0}, {440, 320}, {760, 140}), "",
                               theme::text(38, colors.textDark, theme::Font::Text));
  // Error texts vary in length; wrapping keeps a long one within the 760-unit width.
  message.setWrap(true);
  Node& close = ui::place(box, "CloseBtn", {0, 0}, {440, 110}, {420, 130});
  ui::addPanel(close, theme::softPanel(colors.accent, 65));
  auto& buttonText = ui::addLabel(ui::stretch(close, "Text"), "OK", theme::text(52, colors.text));
  // The image exists because addPanel has just added it, so this must stay after that call. As a
  // raycast target it lets the button receive touches.
  close.getComponent<ui::Image>()->setRaycastTarget(true);
  ui::addButton(close, errors.handleAs<ErrorManager>(), &ErrorManager::onCloseError, 0.95);
  // Title and message were created empty; ErrorManager gets at them through these handles.
  errors.errorPanel = panel.handle();
  errors.errorBox = box.handle();
  errors.errorTitle = title.handleAs<ui::Label>();
  errors.errorMsgTxt = message.handleAs<ui::Label>();
  errors.buttonTxt = buttonText.handleAs<ui::Label>();
}

}  // namespace verbora::scenes
