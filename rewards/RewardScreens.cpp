/*
 * Builds three hidden panels node by node: the daily reward, the piggy bank and the fortune wheel.
 * Each builder adds the controller before the widgets it drives and stores their handles in its
 * fields, so the controller never searches for a widget by name. Button callbacks hold a handle to
 * the controller and resolve it at each press, so a press after its destruction does not reach it.
 * The helpers at the top make the parts that the panels share.
 */
#include "rewards/RewardScreens.h"

#include "engine/core/Node.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "rewards/DailyRewards.h"
#include "rewards/PieceObject.h"
#include "rewards/PiggyBankManager.h"
#include "rewards/WheelController.h"

#include <functional>
#include <string>

namespace verbora {

using engine::Node;
using engine::Vec2;

namespace {

// Diameter of the wheel in layout units; the rim, the pointer's height, the wedge's radius and the
// places of icon and amount are derived from it, so they follow a change here.
constexpr double kWheelSize = 860;

// A hidden full-screen overlay with its dimmed backdrop and a centred box.
Node& overlay(Node& parent, std::string name, Vec2 boxSize, const RewardLook& look, Node** box) {
  // The root is the node to show and hide, so it is the return value; the box goes out through
  // `box` and takes the contents.
  Node& root = ui::stretch(parent, std::move(name));
  ui::addPanel(root, look.dim);
  Node& panel = ui::place(root, "Box", {0.5, 0.5}, {0, 0}, boxSize);
  ui::addPanel(panel, look.box);
  *box = &panel;
  root.setActive(false);
  return root;
}

ui::Button& textButton(Node& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
                       const ui::PanelLook& face, const std::string& text, const RewardLook& look,
                       std::function<void()> onClick) {
  // The face is passed apart from the look because one look holds several button faces, while the
  // caption style is the same for them.
  Node& node = ui::place(parent, std::move(name), anchor, position, size);
  ui::addPanel(node, face);
  // The label is the button's first child: the panels hide it while the
  // button cannot be pressed.
  ui::addLabel(ui::stretch(node, "Text"), text, look.buttonText);
  return ui::addButton(node, std::move(onClick));
}

// A close button that hides `root` and then runs `also`.
void closeButton(Node& box, Node& root, const RewardLook& look, std::function<void()> also = {}) {
  // The callback outlives this function, so it keeps a handle and looks the root up when the
  // button is pressed.
  engine::NodeHandle target = root.handle();
  textButton(box, "CloseBtn", {1, 1}, {-70, -70}, {90, 90}, look.closeButton, "X", look,
             [target, also] {
               // `also` runs while the root is still shown; it is empty by default, and calling an
               // empty std::function would throw.
               if (also) also();
               if (Node* shown = target.get()) shown->setActive(false);
             });
}

}  // namespace

DailyRewards& buildDailyRewardPanel(Node& parent, io::Prefs& prefs, const RewardLook& look) {
  Node* box = nullptr;
  Node& root = overlay(parent, "DailyRewardPanel", {900, 1000}, look, &box);
  auto& rewards = root.addComponent<DailyRewards>(prefs);
  rewards.panelUIObj = root.handle();
  ui::addLabel(ui::place(*box, "Title", {0.5, 1}, {0, -110}, {800, 100}), "Daily Reward",
               look.title);
  ui::addPicture(ui::place(*box, "Gift", {0.5, 1}, {0, -330}, {260, 260}), "icon:gift");
  // The badge's centre (150, -250) lies near the gift's upper right corner (130, -200), so the two
  // overlap.
  Node& sign = ui::place(*box, "Ready", {0.5, 1}, {150, -250}, {120, 120});
  ui::addPanel(sign, look.ready);
  ui::addLabel(ui::stretch(sign, "Mark"), "✓", look.lightText);
  rewards.correctSign = sign.handle();
  rewards.timerTxt =
      ui::addLabel(ui::place(*box, "Timer", {0.5, 1}, {0, -540}, {800, 90}), "", look.big)
          .handleAs<ui::Label>();
  Node& coinRow = ui::place(*box, "Coins", {0.5, 1}, {0, -640}, {400, 70});
  // Positions are centres measured from the row's left edge: the 70 wide icon at 35 covers 0 to
  // 70, and the 280 wide amount at 220 covers 80 to 360, inside the row's 400.
  ui::addPicture(ui::place(coinRow, "Icon", {0, 0.5}, {35, 0}, {70, 70}), "icon:coin");
  rewards.coins =
      ui::addLabel(ui::place(coinRow, "Amount", {0, 0.5}, {220, 0}, {280, 70}), "0", look.body)
          .handleAs<ui::Label>();
  auto target = rewards.handleAs<DailyRewards>();
  // Both captions carry their amounts as fixed text, so they must be kept in step with what
  // DailyRewards pays. The two buttons are 360 wide with centres 400 apart, which leaves a gap of
  // 40.
  rewards.rewardBtn = textButton(*box, "ClaimBtn", {0.5, 0}, {-200, 130}, {360, 130},
                                 look.primaryButton, "Claim 25", look,
                                 [target] {
                                   if (DailyRewards* r = target.get()) r->onClaimBtn();
                                 })
                          .handleAs<ui::Button>();
  rewards.x2Btn =
      textButton(*box, "X2Btn", {0.5, 0}, {200, 130}, {360, 130}, look.adButton, "Watch: 50", look,
                 [target] {
                   if (DailyRewards* r = target.get()) r->onX2Btn();
                 })
          .handleAs<ui::Button>();
  Node& effect = ui::place(*box, "CoinEffect", {0.5, 1}, {0, -330}, {320, 320});
  ui::addPicture(effect, "icon:coin");
  effect.setActive(false);
  rewards.coinCollectEffect = effect.handle();
  closeButton(*box, root, look);
  return rewards;
}

PiggyBankManager& buildPiggyBankPanel(Node& parent, io::Prefs& prefs, const RewardLook& look) {
  Node* box = nullptr;
  Node& root = overlay(parent, "PiggyBankPanel", {900, 1000}, look, &box);
  // The jar sits on the panel's own root, so opening the panel enables it, and that is when it
  // rereads the stored coins.
  auto& jar = root.addComponent<PiggyBankManager>(prefs);
  ui::addLabel(ui::place(*box, "Title", {0.5, 1}, {0, -110}, {800, 100}), "Piggy Bank", look.title);
  ui::addLabel(ui::place(*box, "Info", {0.5, 1}, {0, -225}, {800, 100}),
               "Every visit drops 10 coins in. Break it when it is full!", look.body);
  ui::addPicture(ui::place(*box, "Jar", {0.5, 1}, {0, -420}, {280, 280}), "icon:piggy_bank");
  Node& sign = ui::place(*box, "Full", {0.5, 1}, {160, -320}, {120, 120});
  ui::addPanel(sign, look.ready);
  ui::addLabel(ui::stretch(sign, "Mark"), "✓", look.lightText);
  jar.rightSign = sign.handle();
  Node& track = ui::place(*box, "Track", {0.5, 1}, {0, -620}, {700, 52});
  ui::addPanel(track, look.track);
  // The bar covers the whole track and is cut to length by its fill amount: 250 of 500 coins show
  // 350 of the track's 700.
  auto& bar = ui::addPanel(ui::stretch(track, "Bar"), look.bar);
  bar.setFillMethod(ui::FillMethod::Horizontal);
  jar.progressBar = bar.handleAs<ui::Image>();
  jar.coinTxt =
      ui::addLabel(ui::place(*box, "Amount", {0.5, 1}, {0, -700}, {600, 80}), "0/500", look.big)
          .handleAs<ui::Label>();
  auto target = jar.handleAs<PiggyBankManager>();
  // The 500 and 1000 in these captions are fixed text that matches the default totalCoinRequired;
  // a different capacity needs new captions. The "0/500" above is replaced as soon as addBonusCoin
  // runs.
  jar.redeemBtn = textButton(*box, "BreakBtn", {0.5, 0}, {-200, 130}, {360, 130},
                             look.primaryButton, "Break 500", look,
                             [target] {
                               if (PiggyBankManager* p = target.get()) p->onRedeemBtn();
                             })
                      .handleAs<ui::Button>();
  jar.x2Btn = textButton(*box, "X2Btn", {0.5, 0}, {200, 130}, {360, 130}, look.adButton,
                         "Watch: 1000", look,
                         [target] {
                           if (PiggyBankManager* p = target.get()) p->on2XBtn();
                         })
                  .handleAs<ui::Button>();
  Node& effect = ui::place(*box, "CoinEffect", {0.5, 1}, {0, -420}, {300, 300});
  ui::addPicture(effect, "icon:coin");
  // Starts hidden; commonReset turns it on when the jar is broken.
  effect.setActive(false);
  jar.coinCollectionEffect = effect.handle();
  engine::NodeHandle rootHandle = root.handle();
  // Made with textButton because closeButton returns nothing, and the jar needs this handle:
  // setBreakButtons locks the button while the jar is full.
  jar.cancelBtn =
      textButton(*box, "CloseBtn", {1, 1}, {-70, -70}, {90, 90}, look.closeButton, "X", look,
                 [target, rootHandle] {
                   if (PiggyBankManager* p = target.get()) p->onCloseBtn();
                   if (Node* shown = rootHandle.get()) shown->setActive(false);
                 })
          .handleAs<ui::Button>();
  return jar;
}

WheelController& buildWheelOverlay(Node& parent, const RewardLook& look) {
  Node& root = ui::stretch(parent, "SpinWheel");
  ui::addPanel(root, look.wheelDim);
  // The controller lives beside the overlay, so it hears open requests
  // while the overlay is hidden.
  auto& wheel = parent.addComponent<WheelController>();
  wheel.spinWheel = root.handle();
  ui::addLabel(ui::place(root, "Title", {0.5, 1}, {0, -210}, {900, 110}), "Lucky Wheel",
               look.wheelTitle);
  Node& header = ui::place(root, "Header", {0.5, 1}, {0, -320}, {400, 100});
  wheel.rewardImageHeader =
      ui::addPicture(ui::place(header, "Icon", {0, 0.5}, {60, 0}, {90, 90}), "icon:coin")
          .handleAs<ui::Image>();
  wheel.rewardTextHeader =
      ui::addLabel(ui::place(header, "Amount", {0, 0.5}, {250, 0}, {260, 90}), "0", look.lightText)
          .handleAs<ui::Label>();
  Node& coinRow = ui::place(root, "Coins", {1, 1}, {-190, -90}, {300, 80});
  ui::addPicture(ui::place(coinRow, "Icon", {0, 0.5}, {40, 0}, {70, 70}), "icon:coin");
  wheel.wheelCoins =
      ui::addLabel(ui::place(coinRow, "Amount", {0, 0.5}, {190, 0}, {220, 70}), "0", look.lightText)
          .handleAs<ui::Label>();

  // The rim is 900 wide against the wheel's 860 around the same centre, so a ring of 20 shows on
  // each side.
  Node& rim = ui::place(root, "Rim", {0.5, 0.5}, {0, 60}, {kWheelSize + 40, kWheelSize + 40});
  ui::addPanel(rim, look.wheelRim);
  Node& wheelNode = ui::place(root, "Wheel", {0.5, 0.5}, {0, 60}, {kWheelSize, kWheelSize});
  // The wheel node stays empty here; buildWheel hangs the slices under it at the first opening.
  // Other children must not be put in it, since buildWheel takes any child as a sign that the
  // slices exist.
  wheel.wheelParent = wheelNode.handle();
  ui::addPanel(ui::place(root, "Hub", {0.5, 0.5}, {0, 60}, {160, 160}), look.wheelHub);
  // 60 + 430 + 10 = 500 puts the pointer's centre 10 beyond the wheel's top edge at 490; being 110
  // tall it reaches from 445 to 555 and so overlaps the wheel.
  Node& pointer = ui::place(root, "Pointer", {0.5, 0.5}, {0, 60 + kWheelSize / 2 + 10}, {50, 110});
  ui::addPanel(pointer, look.pointer);

  // The look is captured by value because slices are made later, when the wheel first opens, and
  // `look` may be the temporary of the default argument.
  wheel.pieceTemplate = engine::Template("Piece", [look](Node& piece) {
    piece.stretchToParent();
    auto& slice = piece.addComponent<PieceObject>();
    // A wedge of 45 degrees pointing left in the slice's own frame: the
    // wheel's stop angles bring slice k's wedge under the pointer.
    Node& wedgeNode = ui::stretch(piece, "Wedge");
    wedgeNode.setRotation(112.5);
    // A corner radius of half the size turns the square panel into a disc, so the filled part has
    // a round outer edge.
    auto& wedge = ui::addPanel(wedgeNode, {.shape = {.cornerRadius = kWheelSize / 2}});
    wedge.setFillMethod(ui::FillMethod::Radial360);
    wedge.setFillOrigin(ui::FillOrigin::Left);
    wedge.setFillClockwise(true);
    // One eighth of the circle is 45 degrees, the same step by which buildWheel turns each piece
    // from the one before.
    wedge.setFillAmount(0.125);
    slice.backgroundImage = wedge.handleAs<ui::Image>();
    // The icon lies about 292 from the wheel's centre and the amount about 189, both on the
    // slice's left and inside the radius of 430, so they turn with the piece.
    Node& iconNode = ui::place(piece, "Icon", {0.5, 0.5}, {-kWheelSize * 0.34, 0}, {90, 90});
    iconNode.setRotation(-90);
    slice.rewardIcon = ui::addPicture(iconNode, "icon:coin").handleAs<ui::Image>();
    Node& amountNode = ui::place(piece, "Amount", {0.5, 0.5}, {-kWheelSize * 0.22, 0}, {140, 60});
    amountNode.setRotation(-90);
    slice.rewardAmount = ui::addLabel(amountNode, "", look.sliceText).handleAs<ui::Label>();
  });

  auto target = wheel.handleAs<WheelController>();
  wheel.spinBtn =
      ui::addButton(ui::place(root, "SpinBtn", {0.5, 0}, {0, 330}, {420, 140}), [target] {
        if (WheelController* w = target.get()) w->TurnWheel();
      }).handleAs<ui::Button>();
  // The button's node was created inside the addButton call, so it is fetched back through the
  // handle to get its face and caption.
  if (Node* spin = wheel.spinBtn ? &wheel.spinBtn->node() : nullptr) {
    ui::addPanel(*spin, look.primaryButton);
    ui::addLabel(ui::stretch(*spin, "Text"), "Spin", look.buttonText);
  }
  wheel.spinsLeftTxt =
      ui::addLabel(ui::place(root, "SpinsLeft", {0.5, 0}, {0, 230}, {600, 60}), "", look.lightText)
          .handleAs<ui::Label>();
  wheel.Back_Button =
      ui::addButton(ui::place(root, "BackBtn", {0, 1}, {110, -90}, {160, 100}), [target] {
        if (WheelController* w = target.get()) w->close_spinWheel();
      }).handleAs<ui::Button>();
  ui::addPanel(wheel.Back_Button->node(), look.closeButton);
  ui::addLabel(ui::stretch(wheel.Back_Button->node(), "Text"), "Back", look.buttonText);

  Node* box = nullptr;
  // The popup is an overlay within the overlay: its backdrop lies over the wheel, and hiding the
  // wheel's root hides the popup with it.
  Node& popup = overlay(root, "RewardPopup", {820, 760}, look, &box);
  wheel.popupPanel = popup.handle();
  wheel.T_Status =
      ui::addLabel(ui::place(*box, "Status", {0.5, 1}, {0, -110}, {760, 100}), "", look.title)
          .handleAs<ui::Label>();
  wheel.rewardImagePopup =
      ui::addPicture(ui::place(*box, "Icon", {0.5, 1}, {0, -300}, {200, 200}), "icon:coin")
          .handleAs<ui::Image>();
  wheel.rewardTextPopup =
      ui::addLabel(ui::place(*box, "Amount", {0.5, 1}, {0, -460}, {600, 100}), "", look.big)
          .handleAs<ui::Label>();
  Node& effect = ui::place(*box, "WinEffect", {0.5, 1}, {0, -300}, {320, 320});
  ui::addPicture(effect, "icon:star");
  // The star is 320 wide and shares its centre with the 200 wide icon; as the first child it comes
  // behind the icon instead of covering it.
  effect.setSiblingIndex(0);
  effect.setActive(false);
  wheel.winEffect = effect.handle();
  // Put together by hand rather than with textButton, because award rewrites the caption to
  // "Claim" or "Back" and needs a handle to the label.
  Node& claim = ui::place(*box, "ClaimBtn", {0.5, 0}, {-190, 110}, {340, 130});
  ui::addPanel(claim, look.primaryButton);
  wheel.T_Clam =
      ui::addLabel(ui::stretch(claim, "Text"), "Claim", look.buttonText).handleAs<ui::Label>();
  wheel.claimBtn = ui::addButton(claim, [target] {
                     if (WheelController* w = target.get()) w->ClaimReward();
                   }).handleAs<ui::Button>();
  wheel.x2Btn =
      textButton(*box, "X2Btn", {0.5, 0}, {190, 110}, {340, 130}, look.adButton, "Watch: x2", look,
                 [target] {
                   if (WheelController* w = target.get()) w->onX2Btn();
                 })
          .handleAs<ui::Button>();
  root.setActive(false);
  return wheel;
}

}  // namespace verbora
