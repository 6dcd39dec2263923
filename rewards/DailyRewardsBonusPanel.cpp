/*
 * Builds the node tree of the bonus calendar and connects it to its manager. buildDailyBonusPanel
 * lays out the backdrop and box, creates the manager, then has buildTile make each tile and stores
 * the returned handles in the manager's days array. Titles and amounts are left empty here,
 * because the manager fills them through onSetDatas when it starts. Taps travel the other way,
 * from the claim and close buttons to manager methods.
 */
#include "rewards/DailyRewardsBonusPanel.h"

#include "engine/core/Node.h"
#include "engine/ui/ParticleEmitter.h"
#include "rewards/DailyRewardsBonusCalendar.h"
#include "rewards/DailyRewardsBonusManager.h"
#include "rewards/DailyRewardsThumb.h"

#include <string>

namespace verbora {

using engine::Node;
using engine::Vec2;

namespace {

constexpr Vec2 kTileSize{280, 400};
// Measured between tile centres: with tiles 280 wide it leaves 20 between columns. The rows are
// 190 + 250 = 440 apart, which leaves 40 between tiles 400 high.
constexpr double kColumnGap = 300;
constexpr double kRowY[2] = {190, -250};

const char* giftPicture(int tile) {
  switch (rewards::giftOfTile(tile)) {
    case rewards::BonusGift::Lens:
      return "icon:lens";
    case rewards::BonusGift::Bullseye:
      return "icon:bullseye";
    case rewards::BonusGift::Compass:
      return "icon:compass";
    case rewards::BonusGift::Coins:
      return "icon:coin";
  }
  // The cases above cover each BonusGift value, and this return keeps the function defined for a
  // value outside them.
  return "icon:gift";
}

ui::ParticleEmitter& particles(Node& parent, std::string name, bool looping) {
  auto& emitter = ui::stretch(parent, std::move(name)).addComponent<ui::ParticleEmitter>();
  ui::ParticleSettings settings;
  settings.looping = looping;
  // The looping glow emits 6 particles a second with no burst and drifts slowly upwards. The other
  // effect throws out 24 at once, which are faster and fall back under negative gravity.
  settings.burstCount = looping ? 0 : 24;
  settings.emissionRate = looping ? 6 : 0;
  settings.startColor = ui::Color::fromHex(0xffc93c);
  // Same colour with zero alpha, so particles fade out instead of changing hue.
  settings.endColor = settings.startColor.withAlpha(0.0f);
  settings.gravity = {0, looping ? 40.0 : -400.0};
  settings.speedMin = looping ? 20 : 150;
  settings.speedMax = looping ? 60 : 350;
  emitter.setSettings(settings);
  // The tile plays its effects itself, from its state.
  emitter.setPlayOnEnable(false);
  // The emitter is stretched over the whole tile and must not take the taps meant for the claim
  // button.
  emitter.setRaycastTarget(false);
  return emitter;
}

DailyRewardsThumb& buildTile(Node& box, int index, DailyRewardsBonusManager& manager,
                             const DailyBonusLook& look) {
  // Tile 5 gets column 5 % 3 - 1 = 1 and row 5 / 3 = 1, so it sits at (300, -250).
  const Vec2 at{(index % 3 - 1) * kColumnGap, kRowY[index / 3]};
  Node& node = ui::place(box, "Day" + std::to_string(index + 1), {0.5, 0.5}, at, kTileSize);
  auto& thumb = node.addComponent<DailyRewardsThumb>();
  // The tile receives both versions of its background and claim button because onSetDatas chooses
  // between them later.
  thumb.normalBgImg = look.tile;
  thumb.claimBgImg = look.tileToday;
  thumb.normalClaim = look.claimButton;
  thumb.adsClaim = look.adsClaimButton;
  thumb.background = ui::addPanel(node, look.tile).handleAs<ui::Image>();
  thumb.ActiveParticles = particles(node, "ActiveParticles", true).handleAs<ui::ParticleEmitter>();
  thumb.title =
      ui::addLabel(ui::place(node, "Title", {0.5, 1}, {0, -45}, {260, 60}), "", look.dayText)
          .handleAs<ui::Label>();
  ui::addPicture(ui::place(node, "Gift", {0.5, 0.5}, {0, 40}, {130, 130}), giftPicture(index));
  thumb.rewardAmt_Txt =
      ui::addLabel(ui::place(node, "Amount", {0.5, 0.5}, {0, -70}, {260, 60}), "", look.amountText)
          .handleAs<ui::Label>();
  Node& lock = ui::place(node, "Lock", {0.5, 0}, {0, 55}, {70, 70});
  ui::addPicture(lock, "icon:lock", look.lockTint);
  thumb.lockObj = lock.handle();
  Node& blocker = ui::stretch(node, "Blocker");
  ui::addPanel(blocker, look.blocker);
  thumb.blocker = blocker.handle();
  Node& stamp = ui::place(node, "Stamp", {0.5, 0.5}, {0, 30}, {150, 150});
  stamp.setRotation(-12);
  ui::addPanel(stamp, look.stamp);
  thumb.stampObj = stamp.handle();
  // The check mark is a child of the stamp, not of the tile, and the thumb shows and hides the two
  // together.
  Node& sign = ui::stretch(stamp, "CorrectSign");
  ui::addLabel(sign, "✓", look.stampText);
  thumb.correctSign = sign.handle();
  Node& claim = ui::place(node, "ClaimBtn", {0.5, 0}, {0, 60}, {230, 90});
  thumb.claimFace = ui::addPanel(claim, look.claimButton).handleAs<ui::Image>();
  thumb.claimText =
      ui::addLabel(ui::stretch(claim, "Text"), "Claim", look.buttonText).handleAs<ui::Label>();
  // Every tile calls the same method without passing its index. The manager collects the tile at
  // bonusIndex, and onSetDatas shows this button on that tile only.
  ui::addButton(claim, manager.handleAs<DailyRewardsBonusManager>(),
                &DailyRewardsBonusManager::onBonusClaim);
  thumb.claimBtn = claim.handle();
  thumb.collectParticles =
      particles(node, "CollectParticles", false).handleAs<ui::ParticleEmitter>();
  return thumb;
}

}  // namespace

DailyRewardsBonusManager& buildDailyBonusPanel(Node& parent, io::Prefs& prefs,
                                               const DailyBonusLook& look) {
  Node& root = ui::stretch(parent, "DailyBonusPanel");
  ui::addPanel(root, look.dim);
  Node& box = ui::place(root, "Box", {0.5, 0.5}, {0, 0}, {980, 1320});
  ui::addPanel(box, look.box);
  // Must exist before the tile loop, since buildTile binds the claim buttons to it.
  auto& manager = parent.addComponent<DailyRewardsBonusManager>(prefs);
  manager.bonusRewardPanel = root.handle();
  ui::addLabel(ui::place(box, "Title", {0.5, 1}, {0, -100}, {860, 90}), "Daily Bonus", look.title);
  ui::addLabel(ui::place(box, "Info", {0.5, 1}, {0, -185}, {860, 70}),
               "Come back every day for a bigger gift!", look.subtitle);
  // kRowY has two entries and days has six, so a larger kBonusTiles would need both extended.
  for (int i = 0; i < rewards::kBonusTiles; ++i) {
    manager.days[static_cast<std::size_t>(i)] =
        buildTile(box, i, manager, look).handleAs<DailyRewardsThumb>();
  }
  Node& close = ui::place(box, "CloseBtn", {0.5, 0}, {0, 100}, {360, 120});
  ui::addPanel(close, look.closeButton);
  ui::addLabel(ui::stretch(close, "Text"), "Close", look.closeText);
  ui::addButton(close, manager.handleAs<DailyRewardsBonusManager>(),
                &DailyRewardsBonusManager::onCloseBtn);
  // Only the overlay is hidden. The manager sits on parent, outside this node, and shows the
  // overlay through bonusRewardPanel.
  root.setActive(false);
  return manager;
}

}  // namespace verbora
