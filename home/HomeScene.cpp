/*
 * Builds the home scene's node tree in code and wires its components together. buildHomeScene()
 * lays the tab panels side by side in a clipped row, puts a navigation bar below, then adds the
 * highlight and the reward overlays on top; buildHomePanel() fills the Home tab with header, map,
 * prompts and touch blocker. Parts find each other through handles stored on the components, and
 * callbacks check those handles when they run. Creation order matters, since later siblings lie
 * above earlier ones and some callbacks need parts built before them. Settings are passed by
 * reference and must outlive what is built.
 */
#include "home/HomeScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/SceneKit.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/ScrollView.h"
#include "home/HomePanel.h"
#include "home/Level.h"
#include "home/NavigationBar.h"
#include "home/ProfilePanel.h"
#include "home/ProfilePanelScreen.h"
#include "home/RatingPanel.h"
#include "home/RatingPanelScreen.h"
#include "home/RewardPanel.h"
#include "home/RewardPanelScreen.h"
#include "leagues/LeaderboardManager.h"
#include "leagues/LeaderboardSceneParts.h"
#include "online/FriendsScreen.h"
#include "rewards/DailyRewards.h"
#include "rewards/DailyRewardsBonusCalendar.h"
#include "rewards/DailyRewardsBonusManager.h"
#include "rewards/DailyRewardsBonusPanel.h"
#include "rewards/PiggyBankManager.h"
#include "rewards/RewardScreens.h"
#include "services/LocalNotificationManager.h"

#include <string>

namespace verbora {

namespace {

// Used for the bar, the highlight and the space left under the panels, so these stay aligned when
// it changes.
constexpr double kBarHeight = 200;
// The map and the end message start this far down, so they never cover the header. The lowest
// header row is centred at 430 and 70 high, reaching 465.
constexpr double kHeaderHeight = 470;
// With nodes 300 apart this leaves a gap of 100, which the connector, the pin and the next node's
// stars share.
constexpr double kNodeSize = 200;
// Room left free below a node for its star strip (which reaches 5 units
// under the node's rim) and a margin.
constexpr double kStarClearance = 15;
// Where the map's container starts: with the map's offset of 1170 this puts
// the current node 450 units above the bottom of the map's view.
constexpr double kMapStartY = 1470;

// A picture stretched over a placed child (the map's art keeps its rect).
ui::PanelLook art(std::string picture) { return {.picture = std::move(picture)}; }

// A label in `look` at `fontSize`, placed like ui::place.
engine::ComponentHandle<ui::Label> labelAt(engine::Node& parent, const char* name,
                                           engine::Vec2 anchor, engine::Vec2 position,
                                           engine::Vec2 size, double fontSize,
                                           const ui::TextLook& look, const std::string& text = {}) {
  return ui::addLabel(ui::place(parent, name, anchor, position, size), text,
                      look.withSize(fontSize))
      .handleAs<ui::Label>();
}

// The plain labels of the carousel's screens that have nothing to show yet.
const ui::TextLook kPlainText{.color = ui::Color::white(), .bold = false};

// Leaves the panel's own anchors and size to the caller, which lays it out in the row like the
// real panels.
engine::Node& buildPlaceholder(engine::Node& parent, const char* name) {
  engine::Node& panel = parent.createChild(name);
  labelAt(panel, "Placeholder", {0.5, 0.5}, {}, {800, 200}, 56, kPlainText, "Coming soon");
  return panel;
}

}  // namespace

// The builder runs when a node is instantiated, long after this returns, and it captures prefs by
// reference. The settings must therefore outlive the template that HomePanel keeps.
engine::Template levelNodeTemplate(io::Prefs& prefs) {
  return engine::Template("Level", [&prefs](engine::Node& root) {
    root.setSize({kNodeSize, kNodeSize});
    root.addComponent<ui::Button>().setPressedScale(0.95);
    auto& connector = ui::addPanel(
        ui::place(root, "Connector", {0.5, 1}, {0, 50}, {24, HomePanel::kNodeSpacing - kNodeSize}),
        {.color = ui::Color::fromHex(0xffc107)});
    // Filling upwards from the bottom makes the line grow from this node towards the next, as the
    // map runs bottom-up.
    connector.setFillMethod(ui::FillMethod::Vertical);
    connector.setFillOrigin(ui::FillOrigin::Bottom);
    // The connector stops short of the next node's star strip, so an unplayed
    // level does not look as if its middle star were lit.
    const double gap = HomePanel::kNodeSpacing - kNodeSize;
    // Replaces the placement given above: of the gap of 100, 15 stays free, so the connector is 85
    // high with its centre 42.5 above the node's top edge.
    connector.node().setAnchoredPosition({0, (gap - kStarClearance) / 2});
    connector.node().setSize({24, gap - kStarClearance});
    ui::addPanel(ui::stretch(root, "LevelImg"), art("level_locked"));
    ui::addLabel(ui::stretch(root, "LevelTxt"), "", kPlainText.withSize(64)).setBold(true);
    // The stars sit on the node's lower rim and the play-here pin low in the
    // gap above, so the pin never covers the next node's stars.
    ui::addPanel(ui::place(root, "Stars", {0.5, 0}, {0, 25}, {180, 60}), art("stars_0"));
    // The pin spans 5 to 85 units above the node, while the next node's star strip begins at 95.
    ui::addPanel(ui::place(root, "Arrow", {0.5, 1}, {0, 45}, {80, 80}), art("arrow_down"));
    auto& particle = root.createChild("Particle").addComponent<ui::ParticleEmitter>();
    ui::ParticleSettings burst;
    // One burst of 30 particles per play: no looping, and no steady emission between bursts.
    burst.looping = false;
    burst.burstCount = 30;
    burst.emissionRate = 0;
    particle.setSettings(burst);
    // The particles lie over the node, so they must let presses through to its button.
    particle.setRaycastTarget(false);
    root.addComponent<Level>(prefs);
  });
}

// Builds the panel from back to front and hands the parts to the HomePanel component as it goes.
// The component skips empty handles, so a part that is not handed over simply shows nothing.
HomePanel& buildHomePanel(engine::Node& parent, io::Prefs& prefs, const HomeLook& look) {
  engine::Node& panelNode = parent.createChild("HomePanel");
  panelNode.stretchToParent();
  // Added before its parts because the buttons below need its handle. The parts must be set before
  // its start() runs, which fills them.
  auto& panel = panelNode.addComponent<HomePanel>(prefs);

  engine::Node& header = panelNode.createChild("Header");
  header.setAnchors({0, 1}, {1, 1});
  header.setPivot({0.5, 1});
  header.setSizeDelta({0, kHeaderHeight});
  if (look.headerPanel) ui::addPanel(ui::stretch(header, "ThemePanel"), *look.headerPanel);
  const ui::TextLook& text = look.headerText;
  auto& avatar =
      ui::addPanel(ui::place(header, "Avatar", {0, 1}, {110, -110}, {160, 160}), art("avatar_1"));
  // The avatar is also the button that opens the profile, so its picture has to take presses.
  avatar.setRaycastTarget(true);
  ui::addButton(avatar.node(), panel.handleAs<HomePanel>(), &HomePanel::onOpenProfile);
  panel.HomeAvatarImg = avatar.handleAs<ui::Image>();
  panel.userName = labelAt(header, "UserName", {0, 1}, {400, -80}, {400, 70}, 48, text);
  panel.coinTxt = labelAt(header, "Coins", {1, 1}, {-300, -70}, {200, 60}, 44, text);
  panel.diamondTxt = labelAt(header, "Diamonds", {1, 1}, {-100, -70}, {160, 60}, 44, text);
  const char* powers[] = {"Lens", "Bullseye", "Compass"};
  // Paired by position with the names above: Lens shows the bomb count, Bullseye the rocket count
  // and Compass the hint count. Reordering one array alone would put counts under the wrong names.
  engine::ComponentHandle<ui::Label>* powerLabels[] = {&panel.bombTxt, &panel.rocketTxt,
                                                       &panel.hintTxt};
  for (int i = 0; i < 3; ++i) {
    *powerLabels[i] =
        labelAt(header, powers[i], {0, 1}, {300.0 + i * 200, -190}, {160, 60}, 40, text);
  }
  panel.league_text = labelAt(header, "LeagueText", {0.5, 1}, {0, -290}, {600, 70}, 52, text);
  panel.leagueDuration_text =
      labelAt(header, "LeagueDuration", {0.5, 1}, {300, -360}, {200, 50}, 38, text);
  // Built before the bar so that it lies behind it. Both share a centre, and 616 by 50 against 600
  // by 34 leaves a rim of 8 on all sides.
  if (look.levelBarTrack)
    ui::addPanel(ui::place(header, "BarTrack", {0.5, 1}, {-80, -360}, {616, 50}),
                 *look.levelBarTrack);
  auto& bar = ui::addPanel(ui::place(header, "LevelFillBar", {0.5, 1}, {-80, -360}, {600, 34}),
                           look.levelBar);
  bar.setFillMethod(ui::FillMethod::Horizontal);
  // Empty until LeaderboardProgress() sets the real share.
  bar.setFillAmount(0);
  panel.levelFillBar = bar.handleAs<ui::Image>();

  // The wheel buttons (coins, Lens, Bullseye, Compass) and the policy link.
  for (int i = 0; i < 4; ++i) {
    // The loop index is also the reward kind passed to onOpenWheel(), so the buttons' order has to
    // follow RewardEnum. Their centres fall at 140, 270, 400 and 530, short of the openers at 680
    // and 800.
    engine::Node& wheel =
        ui::place(header, "Wheel" + std::to_string(i), {0, 1}, {140.0 + i * 130, -430}, {110, 70});
    ui::addPanel(wheel, {.picture = "wheel_small", .raycastTarget = true});
    // A handle, so that a press arriving after the panel is gone does nothing.
    auto target = panel.handleAs<HomePanel>();
    ui::addButton(
        wheel,
        [target, i] {
          if (HomePanel* home = target.get()) home->onOpenWheel(i);
        },
        1.0);
  }
  // The daily reward and the piggy bank beside them.
  struct Opener {
    const char* name;
    const char* picture;
    double x;
    void (HomePanel::*open)();
  };
  for (const Opener& o :
       {Opener{"DailyRewardBtn", "icon:gift", 680, &HomePanel::openDailyRewards},
        Opener{"PiggyBankBtn", "icon:piggy_bank", 800, &HomePanel::openPiggyBank}}) {
    engine::Node& opener = ui::place(header, o.name, {0, 1}, {o.x, -430}, {110, 70});
    if (look.openerPanel) ui::addPanel(opener, *look.openerPanel);
    ui::addPicture(ui::place(opener, "Icon", {0.5, 0.5}, {0, 0}, {60, 60}), o.picture);
    ui::addButton(opener, panel.handleAs<HomePanel>(), o.open, 0.95);
  }
  // The daily bonus opener at the end of the power-up row, with its marker.
  engine::Node& bonus = ui::place(header, "DailyBonusBtn", {1, 1}, {-120, -190}, {110, 70});
  if (look.openerPanel) ui::addPanel(bonus, *look.openerPanel);
  ui::addPicture(ui::place(bonus, "Icon", {0.5, 0.5}, {0, 0}, {60, 60}), "icon:calendar");
  engine::Node& marker = ui::place(bonus, "ReadySign", {1, 1}, {-8, -8}, {32, 32});
  ui::addPanel(marker, look.dailyBonus.marker);
  // Hidden until a gift waits. openDailyBonus() reads this node's active state, so hiding it also
  // turns the button off.
  marker.setActive(false);
  panel.dailyBonusRightSign = marker.handle();
  ui::addButton(bonus, panel.handleAs<HomePanel>(), &HomePanel::openDailyBonus, 0.95);
  engine::Node& policy = ui::place(header, "PolicyBtn", {1, 1}, {-120, -430}, {200, 70});
  ui::addLabel(ui::stretch(policy, "Text"), "Privacy", text.withSize(30));
  ui::addButton(policy, panel.handleAs<HomePanel>(), &HomePanel::policyBtn, 1.0);

  // The pictures beside the counters, just left of each label.
  struct Beside {
    const char* name;
    // A reference into look, which is enough because the table lives no longer than this loop.
    const std::string& picture;
    engine::Vec2 anchor;
    engine::Vec2 position;  // the label's centre
    double labelWidth;
    double size;
  };
  for (const Beside& b :
       {Beside{"CoinsIcon", look.coinPicture, {1, 1}, {-300, -70}, 200, 56},
        Beside{"DiamondsIcon", look.diamondPicture, {1, 1}, {-100, -70}, 160, 56},
        Beside{"LensIcon", look.lensPicture, {0, 1}, {300, -190}, 160, 52},
        Beside{"BullseyeIcon", look.bullseyePicture, {0, 1}, {500, -190}, 160, 52},
        Beside{"CompassIcon", look.compassPicture, {0, 1}, {700, -190}, 160, 52}}) {
    // A look without a picture for a counter leaves that icon out and keeps the label where it is.
    if (b.picture.empty()) continue;
    // Half of both widths puts the icon edge to edge with the label, and the 10 lets them overlap
    // slightly. For the coins that is 100 + 28 - 10 = 118 to the left, so the icon is centred at
    // -418.
    engine::Vec2 at = b.position - engine::Vec2{b.labelWidth / 2 + b.size / 2 - 10, 0};
    ui::addPicture(ui::place(header, b.name, b.anchor, at, {b.size, b.size}), b.picture);
  }

  // The map: a clipping scroll view whose container holds the nodes bottom-up.
  engine::Node& viewport = panelNode.createChild("LevelScroll");
  viewport.setAnchors({0, 0}, {1, 1});
  // Keeps the view below the header; together with clipping this stops scrolled nodes from showing
  // over the counters.
  viewport.setOffsetMax({0, -kHeaderHeight});
  viewport.setPivot({0.5, 0});
  viewport.setClipsChildren(true);
  viewport.addComponent<ui::Image>().setColor(look.map);
  engine::Node& container = viewport.createChild("LevelParent");
  container.setAnchors({0.5, 0});
  container.setPivot({0.5, 0});
  // The height starts at zero because createLevelMap() sets it from the number of nodes; it keeps
  // this width.
  container.setSizeDelta({1080, 0});
  // scrollJump() captures this as its origin. For the window's first level the container moves to
  // 1470 - 1170 = 300, and the node's centre, 150 up inside it, lands at 450.
  container.setAnchoredPosition({0, kMapStartY});
  auto& scroll = viewport.addComponent<ui::ScrollView>();
  scroll.setContent(container);
  panel.levelScroll = scroll.handleAs<ui::ScrollView>();
  panel.levelParent = container.handle();
  panel.levelTemplates = levelNodeTemplate(prefs);

  engine::Node& complete = panelNode.createChild("TournamentComplete");
  // Inset by the header's height, so the counters stay visible when the message replaces the map.
  complete.stretchToParent({0, 0, kHeaderHeight, 0});
  labelAt(complete, "Message", {0.5, 0.5}, {0, 0}, {900, 300}, 60, look.completeText,
          "You have finished every level!");
  complete.setActive(false);
  panel.tournamentCompleteObj = complete.handle();

  // Built before the profile, whose callback needs a handle to it; the sibling order is corrected
  // afterwards.
  RatingPanel& rating = buildRatingPanel(panelNode, prefs, look.rating);
  panel.rate_usPanel = rating.node().handle();
  auto ratingTarget = rating.handleAs<RatingPanel>();
  ProfilePanel& profile = buildProfilePanel(panelNode, prefs, look.profile, [ratingTarget] {
    if (RatingPanel* prompt = ratingTarget.get()) prompt->onOpenRatingPanel();
  });
  panel.profilePanel = profile.node().handle();
  // The profile lies under the rating prompt, which it can open.
  profile.node().setSiblingIndex(rating.node().siblingIndex());

  // Created last so that it lies above the map and the prompts. It stays inactive except while the
  // return animation runs.
  engine::Node& blocker = panelNode.createChild("TouchBlocker");
  blocker.stretchToParent();
  // Fully transparent: the picture is there to catch presses, not to be seen.
  blocker.addComponent<ui::Image>().setColor(ui::Color::clear());
  blocker.setActive(false);
  panel.touchBlocker = blocker.handle();
  return panel;
}

// Returns handles to the main parts. The tab panels and the tabs are built from the same list, so
// position i in the bar matches panel i in the row.
HomeScene buildHomeScene(engine::Node& root, io::Prefs& prefs, const HomeLook& look) {
  HomeScene scene;
  engine::Node& frame = root.createChild("HomeFrame");
  frame.stretchToParent();

  engine::Node& viewport = frame.createChild("Panels");
  viewport.stretchToParent({0, 0, 0, kBarHeight});
  viewport.setClipsChildren(true);
  ui::addPanel(viewport, look.panels);
  engine::Node& row = viewport.createChild("PanelRow");
  row.setAnchors({0, 0}, {0, 1});
  row.setPivot({0, 0.5});
  // Read once and used for all widths below, so root needs its final size before this call; with a
  // width of zero the panels and tabs would collapse.
  const double width = root.size().x;
  // Wide enough for all panels side by side; the viewport clips it to the one in view.
  row.setSizeDelta({width * std::size(kHomeTabs), 0});
  for (std::size_t i = 0; i < std::size(kHomeTabs); ++i) {
    // The name chooses the builder, and a name without a branch below gets a placeholder, so a new
    // tab can be listed before its screen exists.
    const std::string name = kHomeTabs[i];
    engine::Node* panel = nullptr;
    if (name == "Home") {
      engine::Node& holder = row.createChild("HomeTabPanel");
      scene.home = buildHomePanel(holder, prefs, look).handleAs<HomePanel>();
      panel = &holder;
    } else if (name == "Events") {
      engine::Node& holder = row.createChild("EventsTabPanel");
      scene.events = buildEventTab(holder, prefs, look.events);
      panel = &holder;
    } else if (name == "Ranking") {
      engine::Node& holder = row.createChild("RankingTabPanel");
      scene.ranking = buildRankingPanel(holder, look.ranking).handleAs<LeaderboardManager>();
      panel = &holder;
    } else if (name == "Rewards") {
      engine::Node& holder = row.createChild("RewardsTabPanel");
      scene.gallery = buildRewardPanel(holder, look.gallery).handleAs<RewardPanel>();
      panel = &holder;
    } else if (name == "VsFriend") {
      engine::Node& holder = row.createChild("VsFriendTabPanel");
      buildFriendsScreen(holder, look.friends);
      panel = &holder;
    } else {
      panel = &buildPlaceholder(row, (name + "TabPanel").c_str());
    }
    // The same placement for built panels and placeholders: full height, one screen wide, at i
    // widths from the left. With a width of 1080 the third panel starts at 2160.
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
  bar.addComponent<ui::Image>().setColor(look.navigationBar);
  auto& navigation = bar.addComponent<NavigationBar>();
  const double tabWidth = width / std::size(kHomeTabs);
  for (std::size_t i = 0; i < std::size(kHomeTabs); ++i) {
    const std::string name = kHomeTabs[i];
    // Tabs are centred half a tab in from their left edge: with five tabs on a width of 1080, each
    // is 216 wide and the first is centred at 108.
    engine::Node& tab =
        ui::place(bar, name, {0, 0.5}, {tabWidth * (static_cast<double>(i) + 0.5), 0},
                  {tabWidth, kBarHeight});
    ui::addPanel(tab, {.picture = "tab_" + name, .raycastTarget = true});
    // The caption differs from the key for one tab. The node name, picture and setNaviBg() keep
    // "VsFriend", and just the text reads "Friends".
    labelAt(tab, name.c_str(), {0.5, 0}, {0, 30}, {tabWidth, 50}, 34, look.tabText,
            name == "VsFriend" ? "Friends" : name);
    auto target = navigation.handleAs<NavigationBar>();
    // The name is captured by value because the loop's variable is gone by the time the tab is
    // pressed.
    ui::addButton(
        tab,
        [target, name] {
          if (NavigationBar* nav = target.get()) nav->setNaviBg(name);
        },
        1.0);
  }
  // The highlight sits beside the bar, not in it: the bar's children are the
  // tabs, whose child index is their panel's index.
  engine::Node& highlight = frame.createChild("NaviBgImage");
  highlight.setAnchors({0, 0});
  highlight.setPivot({0.5, 0});
  // Two and a half tab widths is the centre of the third tab, which is where the highlight starts.
  highlight.setAnchoredPosition({tabWidth * 2.5, 0});
  highlight.setSize({tabWidth, kBarHeight});
  ui::addPanel(highlight, look.tabHighlight);
  navigation.NaviBgImage = highlight.handle();
  navigation.scrollSnap = snap.handleAs<ui::ScrollSnap>();
  scene.navigation = navigation.handleAs<NavigationBar>();
  // The reward panels and the fortune wheel lie above everything else.
  engine::Node& overlays = ui::stretch(frame, "RewardOverlays");
  DailyRewards& daily = buildDailyRewardPanel(overlays, prefs, look.rewards);
  PiggyBankManager& piggy = buildPiggyBankPanel(overlays, prefs, look.rewards);
  DailyRewardsBonusManager& bonus = buildDailyBonusPanel(overlays, prefs, look.dailyBonus);
  buildWheelOverlay(overlays, look.rewards);
  // Links parts that were built separately: the panels lie in the overlay, while their openers are
  // in the Home tab's header.
  if (HomePanel* home = scene.home.get()) {
    home->dailyRewardsPanel = daily.node().handle();
    home->piggyBankPanel = piggy.node().handle();
    // Both sides now share one marker node: the bonus manager holds it as its sign, and the home
    // panel reads it before opening the calendar.
    bonus.rightSign = home->dailyBonusRightSign;
    // The rating prompt opens the bonus itself when it closes.
    engine::NodeHandle rating = home->rate_usPanel;
    // Answers true while the rating prompt is open, so the two do not stack. A prompt that has
    // been destroyed counts as closed.
    bonus.isAutoOpenDeferred = [rating] {
      const engine::Node* prompt = rating.get();
      return prompt && prompt->activeSelf();
    };
  }
  // The reminder outlives the scene: it asks the calendar while the calendar
  // lives and falls back to the stored index once it is gone.
  if (LocalNotificationManager* reminder = LocalNotificationManager::Instance()) {
    auto calendar = bonus.handleAs<DailyRewardsBonusManager>();
    // Once the calendar is gone no bonus is reported as ready.
    reminder->bonus.isMyBonusReady = [calendar] {
      const DailyRewardsBonusManager* manager = calendar.get();
      return manager && manager->isBonusReady();
    };
    // The reminder keeps this pointer after the scene is destroyed, so the settings have to
    // outlive the reminder's use of it, not just the scene.
    io::Prefs* stored = &prefs;
    reminder->bonus.getNextDayBonusIndex = [calendar, stored] {
      if (const DailyRewardsBonusManager* manager = calendar.get())
        return manager->getNextDayBonusIndex();
      // Works from the stored index alone, with 0 when none has been saved.
      return rewards::nextDayBonusIndex(stored->getInt(rewards::kDailyBonusIndex, 0));
    };
  }
  return scene;
}

// Uses the default look; the overload below also supplies the process-wide settings.
HomeScene buildHomeScene(engine::Node& root, io::Prefs& prefs) {
  return buildHomeScene(root, prefs, HomeLook{});
}

HomeScene buildHomeScene(engine::Node& root) { return buildHomeScene(root, io::Prefs::instance()); }

HomePanel& buildHomePanel(engine::Node& parent, io::Prefs& prefs) {
  return buildHomePanel(parent, prefs, HomeLook{});
}

}  // namespace verbora
