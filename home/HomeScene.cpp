#include "home/HomeScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/ScrollView.h"
#include "home/HomePanel.h"
#include "home/Level.h"
#include "home/NavigationBar.h"
#include "leagues/ClickAction.h"
#include "leagues/LeaderboardManager.h"
#include "leagues/LeaderboardSceneParts.h"

#include <string>

namespace verbora {

namespace {

constexpr double kBarHeight = 200;
constexpr double kHeaderHeight = 470;
constexpr double kNodeSize = 200;
// Room left free below a node for its star strip (which reaches 5 units
// under the node's rim) and a margin.
constexpr double kStarClearance = 15;
// Where the map's container starts: with the map's offset of 1170 this puts
// the current node 450 units above the bottom of the map's view.
constexpr double kMapStartY = 1470;

void place(engine::Node& node, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
  node.setAnchors(anchor);
  node.setAnchoredPosition(position);
  node.setSize(size);
}

ui::Image& addImage(engine::Node& parent, const char* name, const std::string& picture, bool raycast = false) {
  auto& image = parent.createChild(name).addComponent<ui::Image>();
  image.setPicture(picture);
  image.setRaycastTarget(raycast);
  return image;
}

engine::ComponentHandle<ui::Label> labelAt(engine::Node& parent, const char* name, engine::Vec2 anchor,
                                           engine::Vec2 position, engine::Vec2 size, double fontSize) {
  engine::Node& node = addPlainLabel(parent, name, fontSize);
  place(node, anchor, position, size);
  return node.getComponent<ui::Label>()->handleAs<ui::Label>();
}

engine::Node& buildPlaceholder(engine::Node& parent, const char* name) {
  engine::Node& panel = parent.createChild(name);
  engine::Node& text = addPlainLabel(panel, "Placeholder", 56);
  text.setAnchors({0.5, 0.5});
  text.setSize({800, 200});
  text.getComponent<ui::Label>()->setText("Coming soon");
  return panel;
}

engine::Node& buildPopup(engine::Node& parent, const char* name, const char* text) {
  engine::Node& popup = parent.createChild(name);
  popup.stretchToParent();
  auto& dim = popup.addComponent<ui::Image>();
  dim.setColor({0, 0, 0, 0.5f});
  engine::Node& box = popup.createChild("Box");
  place(box, {0.5, 0.5}, {0, 0}, {860, 600});
  ui::ShapeStyle shape;
  shape.cornerRadius = 40;
  box.addComponent<ui::Image>().setShape(shape);
  engine::Node& message = addPlainLabel(box, "Message", 52);
  place(message, {0.5, 0.5}, {0, 80}, {760, 300});
  message.getComponent<ui::Label>()->setText(text);
  engine::Node& close = box.createChild("CloseBtn");
  place(close, {0.5, 0}, {0, 110}, {360, 120});
  close.addComponent<ui::Image>().setColor(ui::Color::fromHex(0x4caf50));
  engine::NodeHandle target = popup.handle();
  bindClick(close, [target] {
    if (engine::Node* shown = target.get()) shown->setActive(false);
  });
  popup.setActive(false);
  return popup;
}

}  // namespace

engine::Template levelNodeTemplate(io::Prefs& prefs) {
  return engine::Template("Level", [&prefs](engine::Node& root) {
    root.setSize({kNodeSize, kNodeSize});
    root.addComponent<ui::Button>().setPressedScale(0.95);
    auto& connector = addImage(root, "Connector", "");
    connector.setFillMethod(ui::FillMethod::Vertical);
    connector.setFillOrigin(ui::FillOrigin::Bottom);
    connector.setColor(ui::Color::fromHex(0xffc107));
    // The connector stops short of the next node's star strip, so an unplayed
    // level does not look as if its middle star were lit.
    const double gap = HomePanel::kNodeSpacing - kNodeSize;
    place(connector.node(), {0.5, 1}, {0, (gap - kStarClearance) / 2}, {24, gap - kStarClearance});
    auto& face = addImage(root, "LevelImg", "level_locked");
    face.node().stretchToParent();
    engine::Node& number = addPlainLabel(root, "LevelTxt", 64);
    number.stretchToParent();
    number.getComponent<ui::Label>()->setBold(true);
    // The stars sit on the node's lower rim and the play-here pin low in the
    // gap above, so the pin never covers the next node's stars.
    place(addImage(root, "Stars", "stars_0").node(), {0.5, 0}, {0, 25}, {180, 60});
    engine::Node& arrow = addImage(root, "Arrow", "arrow_down").node();
    place(arrow, {0.5, 1}, {0, 45}, {80, 80});
    auto& particle = root.createChild("Particle").addComponent<ui::ParticleEmitter>();
    ui::ParticleSettings burst;
    burst.looping = false;
    burst.burstCount = 30;
    burst.emissionRate = 0;
    particle.setSettings(burst);
    particle.setRaycastTarget(false);
    root.addComponent<Level>(prefs);
  });
}

HomePanel& buildHomePanel(engine::Node& parent, io::Prefs& prefs) {
  engine::Node& panelNode = parent.createChild("HomePanel");
  panelNode.stretchToParent();
  auto& panel = panelNode.addComponent<HomePanel>(prefs);

  engine::Node& header = panelNode.createChild("Header");
  header.setAnchors({0, 1}, {1, 1});
  header.setPivot({0.5, 1});
  header.setSizeDelta({0, kHeaderHeight});
  auto& avatar = addImage(header, "Avatar", "avatar_1");
  place(avatar.node(), {0, 1}, {110, -110}, {160, 160});
  panel.HomeAvatarImg = avatar.handleAs<ui::Image>();
  panel.userName = labelAt(header, "UserName", {0, 1}, {400, -80}, {400, 70}, 48);
  panel.coinTxt = labelAt(header, "Coins", {1, 1}, {-300, -70}, {200, 60}, 44);
  panel.diamondTxt = labelAt(header, "Diamonds", {1, 1}, {-100, -70}, {160, 60}, 44);
  const char* powers[] = {"Lens", "Bullseye", "Compass"};
  engine::ComponentHandle<ui::Label>* powerLabels[] = {&panel.bombTxt, &panel.rocketTxt, &panel.hintTxt};
  for (int i = 0; i < 3; ++i) {
    *powerLabels[i] = labelAt(header, powers[i], {0, 1}, {300.0 + i * 200, -190}, {160, 60}, 40);
  }
  panel.league_text = labelAt(header, "LeagueText", {0.5, 1}, {0, -290}, {600, 70}, 52);
  panel.leagueDuration_text = labelAt(header, "LeagueDuration", {0.5, 1}, {300, -360}, {200, 50}, 38);
  auto& bar = addImage(header, "LevelFillBar", "");
  bar.setFillMethod(ui::FillMethod::Horizontal);
  bar.setFillAmount(0);
  bar.setColor(ui::Color::fromHex(0x4caf50));
  place(bar.node(), {0.5, 1}, {-80, -360}, {600, 34});
  panel.levelFillBar = bar.handleAs<ui::Image>();

  // The wheel buttons (coins, Lens, Bullseye, Compass) and the policy link.
  for (int i = 0; i < 4; ++i) {
    engine::Node& wheel = header.createChild("Wheel" + std::to_string(i));
    place(wheel, {0, 1}, {140.0 + i * 130, -430}, {110, 70});
    wheel.addComponent<ui::Image>().setPicture("wheel_small");
    auto target = panel.handleAs<HomePanel>();
    bindClick(wheel, [target, i] {
      if (HomePanel* home = target.get()) home->onOpenWheel(i);
    });
  }
  engine::Node& policy = header.createChild("PolicyBtn");
  place(policy, {1, 1}, {-120, -430}, {200, 70});
  addPlainLabel(policy, "Text", 30).stretchToParent();
  policy.findChild("Text")->getComponent<ui::Label>()->setText("Privacy");
  bindClick(policy, panel.handleAs<HomePanel>(), &HomePanel::policyBtn);

  // The map: a clipping scroll view whose container holds the nodes bottom-up.
  engine::Node& viewport = panelNode.createChild("LevelScroll");
  viewport.setAnchors({0, 0}, {1, 1});
  viewport.setOffsetMax({0, -kHeaderHeight});
  viewport.setPivot({0.5, 0});
  viewport.setClipsChildren(true);
  viewport.addComponent<ui::Image>().setColor(ui::Color::fromHex(0xe3f2fd));
  engine::Node& container = viewport.createChild("LevelParent");
  container.setAnchors({0.5, 0});
  container.setPivot({0.5, 0});
  container.setSizeDelta({1080, 0});
  container.setAnchoredPosition({0, kMapStartY});
  auto& scroll = viewport.addComponent<ui::ScrollView>();
  scroll.setContent(container);
  panel.levelScroll = scroll.handleAs<ui::ScrollView>();
  panel.levelParent = container.handle();
  panel.levelTemplates = levelNodeTemplate(prefs);

  engine::Node& complete = panelNode.createChild("TournamentComplete");
  complete.stretchToParent({0, 0, kHeaderHeight, 0});
  engine::Node& completeText = addPlainLabel(complete, "Message", 60);
  place(completeText, {0.5, 0.5}, {0, 0}, {900, 300});
  completeText.getComponent<ui::Label>()->setText("You have finished every level!");
  complete.setActive(false);
  panel.tournamentCompleteObj = complete.handle();

  panel.rate_usPanel = buildPopup(panelNode, "RatingPanel", "Enjoying Verbora?").handle();
  panel.profilePanel = buildPopup(panelNode, "ProfilePanel", "Profile").handle();

  engine::Node& blocker = panelNode.createChild("TouchBlocker");
  blocker.stretchToParent();
  blocker.addComponent<ui::Image>().setColor(ui::Color::clear());
  blocker.setActive(false);
  panel.touchBlocker = blocker.handle();
  return panel;
}

HomeScene buildHomeScene(engine::Node& root, io::Prefs& prefs) {
  HomeScene scene;
  engine::Node& frame = root.createChild("HomeFrame");
  frame.stretchToParent();

  engine::Node& viewport = frame.createChild("Panels");
  viewport.stretchToParent({0, 0, 0, kBarHeight});
  viewport.setClipsChildren(true);
  viewport.addComponent<ui::Image>().setColor(ui::Color::fromHex(0xfafafa));
  engine::Node& row = viewport.createChild("PanelRow");
  row.setAnchors({0, 0}, {0, 1});
  row.setPivot({0, 0.5});
  const double width = root.size().x;
  row.setSizeDelta({width * std::size(kHomeTabs), 0});
  for (std::size_t i = 0; i < std::size(kHomeTabs); ++i) {
    const std::string name = kHomeTabs[i];
    engine::Node* panel = nullptr;
    if (name == "Home") {
      engine::Node& holder = row.createChild("HomeTabPanel");
      scene.home = buildHomePanel(holder, prefs).handleAs<HomePanel>();
      panel = &holder;
    } else if (name == "Ranking") {
      engine::Node& holder = row.createChild("RankingTabPanel");
      scene.ranking = buildRankingPanel(holder).handleAs<LeaderboardManager>();
      panel = &holder;
    } else {
      panel = &buildPlaceholder(row, (name + "TabPanel").c_str());
    }
    panel->setAnchors({0, 0}, {0, 1});
    panel->setPivot({0, 0.5});
    panel->setSizeDelta({width, 0});
    panel->setAnchoredPosition({width * static_cast<double>(i), 0});
  }
  auto& snap = viewport.addComponent<ui::ScrollSnap>();
  snap.setContent(row);

  engine::Node& bar = frame.createChild("NavigationBar");
  bar.setAnchors({0, 0}, {1, 0});
  bar.setPivot({0.5, 0});
  bar.setSizeDelta({0, kBarHeight});
  bar.addComponent<ui::Image>().setColor(ui::Color::fromHex(0x3f51b5));
  auto& navigation = bar.addComponent<NavigationBar>();
  const double tabWidth = width / std::size(kHomeTabs);
  for (std::size_t i = 0; i < std::size(kHomeTabs); ++i) {
    const std::string name = kHomeTabs[i];
    engine::Node& tab = bar.createChild(name);
    place(tab, {0, 0.5}, {tabWidth * (static_cast<double>(i) + 0.5), 0}, {tabWidth, kBarHeight});
    tab.addComponent<ui::Image>().setPicture("tab_" + name);
    engine::Node& label = addPlainLabel(tab, name.c_str(), 34);
    place(label, {0.5, 0}, {0, 30}, {tabWidth, 50});
    label.getComponent<ui::Label>()->setText(name == "VsFriend" ? "Friends" : name);
    auto target = navigation.handleAs<NavigationBar>();
    bindClick(tab, [target, name] {
      if (NavigationBar* nav = target.get()) nav->setNaviBg(name);
    });
  }
  // The highlight sits beside the bar, not in it: the bar's children are the
  // tabs, whose child index is their panel's index.
  engine::Node& highlight = frame.createChild("NaviBgImage");
  highlight.setAnchors({0, 0});
  highlight.setPivot({0.5, 0});
  place(highlight, {0, 0}, {tabWidth * 2.5, 0}, {tabWidth, kBarHeight});
  auto& glow = highlight.addComponent<ui::Image>();
  glow.setColor({1, 1, 1, 0.25f});
  glow.setRaycastTarget(false);
  navigation.NaviBgImage = highlight.handle();
  navigation.scrollSnap = snap.handleAs<ui::ScrollSnap>();
  scene.navigation = navigation.handleAs<NavigationBar>();
  return scene;
}

HomeScene buildHomeScene(engine::Node& root) { return buildHomeScene(root, io::Prefs::instance()); }

}  // namespace verbora
