#include "leagues/LeaderboardSceneParts.h"

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "leagues/ClickAction.h"
#include "leagues/LeaderboardManager.h"
#include "leagues/LeaderboardPlayer.h"
#include "leagues/RankEffect.h"

#include <string>

namespace verbora {

namespace {

constexpr double kPanelWidth = 1000;
constexpr double kPodiumHeight = 420;
constexpr double kHeaderHeight = 260;

void placeAt(engine::Node& node, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
  node.setAnchors(anchor);
  node.setAnchoredPosition(position);
  node.setSize(size);
}

ui::Label& labelOf(engine::Node& node) { return *node.getComponent<ui::Label>(); }

void buildRowParts(engine::Node& row, double height) {
  row.setSize({kPanelWidth - 40, height - 10});
  auto& tint = row.addComponent<ui::Image>();
  ui::ShapeStyle shape;
  shape.cornerRadius = 24;
  tint.setShape(shape);
  placeAt(addPlainLabel(row, LeaderboardPlayer::kRankIndexName, 44), {0, 0.5}, {70, 0}, {100, height - 20});
  auto& medal = row.createChild(LeaderboardPlayer::kRankImageName).addComponent<ui::Image>();
  medal.setRaycastTarget(false);
  placeAt(medal.node(), {0, 0.5}, {70, 0}, {80, 80});
  auto& avatar = row.createChild(LeaderboardPlayer::kProfileName).addComponent<ui::Image>();
  avatar.setRaycastTarget(false);
  placeAt(avatar.node(), {0, 0.5}, {190, 0}, {90, 90});
  engine::Node& name = addPlainLabel(row, LeaderboardPlayer::kUsernameName, 40);
  placeAt(name, {0, 0.5}, {460, 0}, {420, height - 20});
  labelOf(name).setAlignment(ui::Alignment::middleLeft());
  placeAt(addPlainLabel(row, LeaderboardPlayer::kPointsName, 40), {1, 0.5}, {-110, 0}, {180, height - 20});
  row.addComponent<LeaderboardPlayer>();
}

}  // namespace

engine::Node& addPlainLabel(engine::Node& parent, const char* name, double fontSize) {
  engine::Node& node = parent.createChild(name);
  auto& label = node.addComponent<ui::Label>();
  label.setFontSize(fontSize);
  label.setRaycastTarget(false);
  return node;
}

engine::Template leaderboardRowTemplate(double height) {
  return engine::Template("LeaderboardRow", [height](engine::Node& row) { buildRowParts(row, height); });
}

LeaderboardManager& buildRankingPanel(engine::Node& parent) {
  engine::Node& panel = parent.createChild("RankingPanel");
  panel.stretchToParent();
  auto& manager = panel.addComponent<LeaderboardManager>();

  // League header: title, counter and bar, filled by the level map.
  engine::Node& header = panel.createChild("LeagueHeader");
  header.setAnchors({0.5, 1});
  header.setPivot({0.5, 1});
  header.setSize({kPanelWidth, kHeaderHeight});
  engine::Node& leagueText = addPlainLabel(header, "LeagueText", 56);
  placeAt(leagueText, {0.5, 1}, {0, -50}, {600, 80});
  engine::Node& duration = addPlainLabel(header, "LeagueDuration", 40);
  placeAt(duration, {0.5, 1}, {0, -120}, {600, 60});
  auto& bar = header.createChild("LevelFillBar").addComponent<ui::Image>();
  bar.setFillMethod(ui::FillMethod::Horizontal);
  bar.setFillAmount(0);
  bar.setColor(ui::Color::fromHex(0x4caf50));
  placeAt(bar.node(), {0.5, 1}, {0, -190}, {800, 36});
  engine::Node& caption = header.createChild("LeagueTxtObj");
  placeAt(caption, {0.5, 1}, {0, -240}, {600, 60});
  engine::Node& title = addPlainLabel(caption, "LeagueTitle", 36);
  title.stretchToParent();

  engine::Node& toggle = header.createChild("ToggleButton");
  placeAt(toggle, {1, 1}, {-90, -60}, {140, 80});
  auto& toggleImage = toggle.addComponent<ui::Image>();
  toggleImage.setPicture(manager.current);
  auto& toggleButton =
      bindClick(toggle, manager.handleAs<LeaderboardManager>(), &LeaderboardManager::onToggleButton);

  // Podium: ranks 2, 1, 3 from left to right.
  engine::Node& podium = panel.createChild("Podium");
  podium.setAnchors({0.5, 1});
  podium.setPivot({0.5, 1});
  podium.setAnchoredPosition({0, -kHeaderHeight});
  podium.setSize({kPanelWidth, kPodiumHeight});
  const double podiumX[3] = {0, -330, 330};
  // Rank 1's card starts below the view title ("(Overall)", the league's
  // name), which ends 10 units below the header.
  const double podiumY[3] = {-150, -220, -240};
  for (int i = 0; i < 3; ++i) {
    engine::Node& spot = podium.createChild("Podium" + std::to_string(i + 1));
    buildRowParts(spot, 130);
    placeAt(spot, {0.5, 1}, {podiumX[i], podiumY[i]}, {320, 240});
    manager.rankingPlayers[i] = spot.getComponent<LeaderboardPlayer>()->handleAs<LeaderboardPlayer>();
    spot.setActive(false);
  }

  // The list of ranks 4 and below in a clipping scroll view.
  engine::Node& viewport = panel.createChild("RankList");
  viewport.setAnchors({0, 0}, {1, 1});
  viewport.setOffsetMin({40, 260});
  viewport.setOffsetMax({-40, -(kHeaderHeight + kPodiumHeight)});
  viewport.setClipsChildren(true);
  auto& viewportImage = viewport.addComponent<ui::Image>();
  viewportImage.setColor(ui::Color::clear());
  engine::Node& content = viewport.createChild("Content");
  content.setAnchors({0, 1}, {1, 1});
  content.setPivot({0.5, 1});
  content.setSizeDelta({0, 0});
  auto& scroll = viewport.addComponent<ui::ScrollView>();
  scroll.setContent(content);
  engine::Node& holder = panel.createChild("LiftedRow");
  holder.setAnchors({0.5, 0.5});

  auto& effect = viewport.addComponent<LeaderboardEffect>();
  effect.parentObj = content.handle();
  effect.outerObj = holder.handle();

  manager.scrollEffect = effect.handleAs<LeaderboardEffect>();
  manager.leaderboardScrollParent = content.handle();
  manager.rowTemplate = leaderboardRowTemplate(effect.rowPitch());
  manager.leagueTitle = labelOf(title).handleAs<ui::Label>();
  manager.toggleBtn = toggleButton.handleAs<ui::Button>();
  manager.toggleImage = toggleImage.handleAs<ui::Image>();
  manager.toggleButton = toggle.handle();
  manager.leagueTxtObj = caption.handle();
  manager.levelFillBar = bar.handleAs<ui::Image>();
  manager.league_text = labelOf(leagueText).handleAs<ui::Label>();
  manager.leagueDuration_text = labelOf(duration).handleAs<ui::Label>();
  return manager;
}

}  // namespace verbora
