/*
 * Builds the ranking's node tree in code and wires it to a LeaderboardManager. buildRowParts lays
 * out the same named parts for list rows and podium cards, so LeaderboardPlayer can bind either by
 * name. buildRankingPanel creates the manager first, because the view switch needs its handle,
 * then adds header, podium, list and climb effect from top to bottom. The manager's handles are
 * filled at the end, once the nodes they point to exist; the texts stay empty until the manager
 * and its rows fill them.
 */
#include "leagues/LeaderboardSceneParts.h"

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SceneKit.h"
#include "engine/ui/ScrollView.h"
#include "leagues/LeaderboardManager.h"
#include "leagues/LeaderboardPlayer.h"
#include "leagues/RankEffect.h"

#include <string>

namespace verbora {

namespace {

constexpr double kPanelWidth = 1000;
constexpr double kPodiumHeight = 420;
// Header and podium heights also position what follows: the podium starts 260 units below the
// panel's top, and the list 260 + 420 = 680 below it.
constexpr double kHeaderHeight = 260;

// Where one part of a row goes: anchor, position, size.
struct Spot {
  // With a top anchor (y = 1) a negative y position leads down into the parent; with a right
  // anchor (x = 1) a negative x leads left.
  engine::Vec2 anchor, position, size;
};

// A row's parts on one line; `stacked` stacks them for a narrow podium card
// (medal and avatar above name and points).
void buildRowParts(engine::Node& row, double height, const RankRowLook& look,
                   bool stacked = false) {
  // The row is 10 units lower than its height, so rows spaced at that height keep a gap: 130 gives
  // 120. Podium cards replace this size afterwards.
  row.setSize({kPanelWidth - 40, height - 10});
  ui::addPanel(row, {.shape = look.tint, .raycastTarget = true});
  const double line = height - 20;
  auto at = [stacked](Spot flat, Spot card) { return stacked ? card : flat; };
  // Rank number and medal share one place on purpose: LeaderboardPlayer::onSetIndex shows at most
  // one of them.
  const Spot rank = at({{0, 0.5}, {70, 0}, {100, line}}, {{0.5, 1}, {-90, -50}, {80, 80}});
  const Spot medal = at({{0, 0.5}, {70, 0}, {80, 80}}, {{0.5, 1}, {-90, -50}, {80, 80}});
  const Spot avatar = at({{0, 0.5}, {190, 0}, {90, 90}}, {{0.5, 1}, {40, -60}, {110, 110}});
  const Spot name = at({{0, 0.5}, {460, 0}, {420, line}}, {{0.5, 0}, {0, 85}, {300, 56}});
  const Spot points = at({{1, 0.5}, {-110, 0}, {180, line}}, {{0.5, 0}, {0, 35}, {300, 50}});
  // The names passed in must be LeaderboardPlayer's constants, since its bindParts finds the
  // children by them.
  auto part = [&row](const char* partName, const Spot& spot) -> engine::Node& {
    return ui::place(row, partName, spot.anchor, spot.position, spot.size);
  };
  ui::addLabel(part(LeaderboardPlayer::kRankIndexName, rank), "", look.text.withSize(44));
  ui::addPanel(part(LeaderboardPlayer::kRankImageName, medal), {});
  ui::addPanel(part(LeaderboardPlayer::kProfileName, avatar), {});
  ui::TextLook nameText = look.text.withSize(40);
  // On a line the name reads from the left; on a card it is centred.
  if (!stacked) nameText.alignment = ui::Alignment::middleLeft();
  ui::addLabel(part(LeaderboardPlayer::kUsernameName, name), "", nameText);
  ui::addLabel(part(LeaderboardPlayer::kPointsName, points), "", look.text.withSize(40));
  // Added after the children, because the component looks them up in awake and would leave its
  // handles empty if they were not there yet.
  row.addComponent<LeaderboardPlayer>();
}

}  // namespace

engine::Template leaderboardRowTemplate(double height, const RankRowLook& look) {
  // Height and look are captured by value, since the template is instantiated long after this
  // call's arguments are gone.
  return engine::Template("LeaderboardRow",
                          [height, look](engine::Node& row) { buildRowParts(row, height, look); });
}

LeaderboardManager& buildRankingPanel(engine::Node& parent, const RankingLook& look) {
  engine::Node& panel = parent.createChild("RankingPanel");
  panel.stretchToParent();
  auto& manager = panel.addComponent<LeaderboardManager>();

  // League header: title, counter and bar, filled by the level map.
  engine::Node& header = panel.createChild("LeagueHeader");
  header.setAnchors({0.5, 1});
  header.setPivot({0.5, 1});
  header.setSize({kPanelWidth, kHeaderHeight});
  ui::Label& leagueText =
      ui::addLabel(ui::place(header, "LeagueText", {0.5, 1}, {0, -50}, {600, 80}), "",
                   look.headerText.withSize(56));
  ui::Label& duration =
      ui::addLabel(ui::place(header, "LeagueDuration", {0.5, 1}, {0, -120}, {600, 60}), "",
                   look.headerText.withSize(40));
  // The track is optional. At the same position as the bar it is 16 units larger each way (816 by
  // 52 against 800 by 36), which leaves an 8-unit rim.
  if (look.levelBarTrack) {
    ui::addPanel(ui::place(header, "BarTrack", {0.5, 1}, {0, -190}, {816, 52}),
                 *look.levelBarTrack);
  }
  auto& bar = ui::addPanel(ui::place(header, "LevelFillBar", {0.5, 1}, {0, -190}, {800, 36}),
                           look.levelBar);
  bar.setFillMethod(ui::FillMethod::Horizontal);
  bar.setFillAmount(0);
  // The title label sits inside this caption node, so LeaderboardManager::start can hide it in
  // endless leagues by switching off one node.
  engine::Node& caption = ui::place(header, "LeagueTxtObj", {0.5, 1}, {0, -240}, {600, 60});
  ui::Label& title =
      ui::addLabel(ui::stretch(caption, "LeagueTitle"), "", look.headerText.withSize(36));

  engine::Node& toggle = ui::place(header, "ToggleButton", {1, 1}, {-90, -60}, {140, 80});
  auto& toggleImage = toggle.addComponent<ui::Image>();
  toggleImage.setPicture(manager.current);
  auto& toggleButton = ui::addButton(toggle, manager.handleAs<LeaderboardManager>(),
                                     &LeaderboardManager::onToggleButton, 1.0);

  // Podium: ranks 2, 1, 3 from left to right.
  engine::Node& podium = panel.createChild("Podium");
  podium.setAnchors({0.5, 1});
  podium.setPivot({0.5, 1});
  podium.setAnchoredPosition({0, -kHeaderHeight});
  podium.setSize({kPanelWidth, kPodiumHeight});
  // Index 0 is rank 1 in the middle, index 1 is rank 2 on the left, index 2 is rank 3 on the
  // right. Cards 320 wide and 330 apart leave 10 units between them.
  const double podiumX[3] = {0, -330, 330};
  // Rank 1's card starts below the view title ("(Overall)", the league's
  // name), which ends 10 units below the header.
  const double podiumY[3] = {-150, -220, -240};
  for (int i = 0; i < 3; ++i) {
    engine::Node& spot = podium.createChild("Podium" + std::to_string(i + 1));
    buildRowParts(spot, 130, look.row, look.stackedPodium);
    spot.setAnchors({0.5, 1});
    spot.setAnchoredPosition({podiumX[i], podiumY[i]});
    // Must follow buildRowParts, which has given the card the size of a full list row.
    spot.setSize({320, 240});
    // The lookup can be dereferenced because buildRowParts has just added the component.
    manager.rankingPlayers[i] =
        spot.getComponent<LeaderboardPlayer>()->handleAs<LeaderboardPlayer>();
    // A card stays hidden until onSetData fills it, so no empty card shows before a ranking
    // arrives.
    spot.setActive(false);
  }

  // The list of ranks 4 and below in a clipping scroll view.
  engine::Node& viewport = panel.createChild("RankList");
  viewport.setAnchors({0, 0}, {1, 1});
  viewport.setOffsetMin({40, 260});
  // The top inset is the header plus the podium, 680 units, so the list begins where the podium
  // area ends.
  viewport.setOffsetMax({-40, -(kHeaderHeight + kPodiumHeight)});
  viewport.setClipsChildren(true);
  auto& viewportImage = viewport.addComponent<ui::Image>();
  viewportImage.setColor(ui::Color::clear());
  engine::Node& content = viewport.createChild("Content");
  // Spans the viewport's width and hangs from its top edge; with the pivot at the top, added
  // height extends downward and rank 4 stays first.
  content.setAnchors({0, 1}, {1, 1});
  content.setPivot({0.5, 1});
  content.setSizeDelta({0, 0});
  auto& scroll = viewport.addComponent<ui::ScrollView>();
  scroll.setContent(content);
  // A child of the panel, not of the viewport, so a row placed under it is not cut off by the
  // list's clipping.
  engine::Node& holder = panel.createChild("LiftedRow");
  holder.setAnchors({0.5, 0.5});

  auto& effect = viewport.addComponent<LeaderboardEffect>();
  effect.parentObj = content.handle();
  effect.outerObj = holder.handle();

  manager.scrollEffect = effect.handleAs<LeaderboardEffect>();
  manager.leaderboardScrollParent = content.handle();
  // The row height is the effect's pitch, the same value buildView passes to layOutRankList. Using
  // another height here would make rows overlap or drift apart.
  manager.rowTemplate = leaderboardRowTemplate(effect.rowPitch(), look.row);
  manager.leagueTitle = title.handleAs<ui::Label>();
  manager.toggleBtn = toggleButton.handleAs<ui::Button>();
  manager.toggleImage = toggleImage.handleAs<ui::Image>();
  manager.toggleButton = toggle.handle();
  manager.leagueTxtObj = caption.handle();
  manager.levelFillBar = bar.handleAs<ui::Image>();
  manager.league_text = leagueText.handleAs<ui::Label>();
  manager.leagueDuration_text = duration.handleAs<ui::Label>();
  return manager;
}

}  // namespace verbora
