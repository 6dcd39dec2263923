/*
 * Builds the node trees of the event screens in code and stores handles to their parts in the
 * components that drive them. buildEventTab makes the two views, the switch between them and the
 * start banner; buildEventClock and buildEventCompletePanel make the clock and the result panel of
 * a timed level. Texts and pictures set here are mostly starting values that the components
 * replace once they have data. Event cards are not built with the tab: the events panel receives a
 * template and makes them when it starts. Button callbacks go through handles, so a tap after the
 * component is gone does nothing.
 */
#include "events/EventScreens.h"

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/StackLayout.h"
#include "events/DailyChallenge.h"
#include "events/EventComplete.h"
#include "events/EventGameProgress.h"
#include "events/EventGrid.h"
#include "events/EventPanel.h"
#include "events/EventSelectAnimation.h"

namespace verbora {

using engine::Node;
using engine::Vec2;

namespace {

// Room at the top of both views for the title and the switch. The switch is centred 250 down and
// 100 high, so it ends at 300 and leaves 30 free.
constexpr double kHeaderHeight = 330;
constexpr Vec2 kCardSize{960, 320};

// Takes the look by value, so the shared EventLook entry keeps its own alignment.
ui::TextLook aligned(ui::TextLook look, ui::Alignment alignment) {
  look.alignment = alignment;
  return look;
}

// A button face in `face` with `text` on it.
ui::Button& textButton(Node& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
                       const ui::PanelLook& face, const std::string& text,
                       const ui::TextLook& textLook, std::function<void()> onClick) {
  // Panel and button share this node and the label is a child stretched over it, so `face` is the
  // surface that takes the tap. The default button looks have raycastTarget set for that.
  Node& node = ui::place(parent, std::move(name), anchor, position, size);
  ui::addPanel(node, face);
  ui::addLabel(ui::stretch(node, "Text"), text, textLook);
  return ui::addButton(node, std::move(onClick));
}

// The play button with its triangle and word.
ui::Button& playButton(Node& parent, Vec2 anchor, Vec2 position, Vec2 size, const EventLook& look,
                       std::function<void()> onClick) {
  ui::Button& button = textButton(parent, "PlayBtn", anchor, position, size, look.playButton,
                                  "Play", look.playText, std::move(onClick));
  return button;
}

// Sits at the same place as the card's play button and is slightly larger, 270 by 124 against 260
// by 120, so it covers the button completely.
Node& badge(Node& parent, std::string name, const ui::PanelLook& face, const std::string& text,
            const EventLook& look) {
  Node& node = ui::place(parent, std::move(name), {1, 0.5}, {-170, 0}, {270, 124});
  ui::addPanel(node, face);
  ui::addLabel(ui::stretch(node, "Text"), text, look.badgeText);
  return node;
}

void buildEventsView(Node& view, EventPanel& panel, const EventLook& look) {
  Node& viewport = ui::stretch(view, "EventScroll", {0, 0, kHeaderHeight, 40});
  viewport.setClipsChildren(true);
  // Invisible, but it takes touches, so the list can also be dragged by the gaps between cards.
  ui::addPanel(viewport, {.color = ui::Color::clear(), .raycastTarget = true});
  Node& content = viewport.createChild("EventParent");
  // Stretched along the top edge with the pivot on it, so the list grows downwards as cards are
  // added and its first card stays at the top.
  content.setAnchors({0, 1}, {1, 1});
  content.setPivot({0.5, 1});
  content.setSizeDelta({0, 0});
  auto& stack = content.addComponent<ui::VerticalStack>();
  stack.setSpacing(36);
  stack.setPadding({0, 0, 20, 20});
  stack.setChildAlignment(ui::Alignment::upperCenter());
  // The height follows the cards. Three of them need 3 * 320 + 2 * 36 + 40 = 1072, counting the
  // spacing and the padding of 20 above and below.
  stack.setFitContent(true);
  auto& scroll = viewport.addComponent<ui::ScrollView>();
  scroll.setContent(content);
  scroll.setHorizontal(false);
  panel.eventSection = viewport.handle();
  panel.eventParent = content.handle();
  // Only the recipe is stored; EventPanel::CreateEvents makes one card from it per listed event,
  // under eventParent.
  panel.cardTemplate = eventCardTemplate(look);
}

void buildChallengeCard(Node& view, DailyChallenge& challenge, EventPanel& panel,
                        const EventLook& look) {
  // The centre lies 330 + 510 = 840 below the top of the view and half the height is 450, so the
  // card begins at 390, 60 below the header.
  Node& card =
      ui::place(view, "DailyChallengeCard", {0.5, 1}, {0, -kHeaderHeight - 510}, {960, 900});
  ui::addPanel(card, look.card);
  Node& ribbonNode = ui::place(card, "Ribbon", {0.5, 1}, {0, -100}, {720, 130});
  auto& ribbon =
      ui::addPanel(ribbonNode, {.color = look.ribbonOpen, .shape = {.cornerRadius = 65}});
  // The ribbon is handed over with both its colours, so the component can recolour it when the
  // challenge is won.
  challenge.ribbon = ribbon.handleAs<ui::Image>();
  challenge.normal = look.ribbonOpen;
  challenge.complete = look.ribbonWon;
  ui::addLabel(ui::stretch(ribbonNode, "Text"), "Daily Challenge", look.playText);
  ui::addPicture(ui::place(card, "Calendar", {0.5, 1}, {0, -285}, {190, 190}), "icon:calendar");
  challenge.titleTxt =
      ui::addLabel(ui::place(card, "Title", {0.5, 1}, {0, -445}, {860, 90}), "", look.cardTitle)
          .handleAs<ui::Label>();
  Node& reward = ui::place(card, "Reward", {0.5, 1}, {0, -535}, {520, 80});
  challenge.rewardIcon =
      ui::addPicture(ui::place(reward, "Icon", {0, 0.5}, {60, 0}, {80, 80}), "icon:coin")
          .handleAs<ui::Image>();
  challenge.rewardTxt = ui::addLabel(ui::place(reward, "Amount", {0, 0.5}, {330, 0}, {440, 80}), "",
                                     aligned(look.reward, ui::Alignment::middleLeft()))
                            .handleAs<ui::Label>();
  challenge.resetTxt = ui::addLabel(ui::place(card, "ResetText", {0.5, 1}, {0, -625}, {860, 60}),
                                    "Resets In", look.body)
                           .handleAs<ui::Label>();
  challenge.timer =
      ui::addLabel(ui::place(card, "Timer", {0.5, 1}, {0, -690}, {860, 60}), "", look.timer)
          .handleAs<ui::Label>();
  // The callback keeps a handle instead of the reference, which would dangle if the component were
  // destroyed before the button.
  auto target = challenge.handleAs<DailyChallenge>();
  challenge.plyButton = playButton(card, {0.5, 0}, {0, 100}, {420, 120}, look, [target] {
                          if (DailyChallenge* c = target.get()) c->onPlayBtn();
                        }).handleAs<ui::Button>();
  // The section is the card, not the whole view, so the panel can hide the card and still show the
  // placeholder beside it.
  panel.dailyChallengeSection = card.handle();
}

// Built visible; EventPanel::start hides it before CreateEvents decides whether it is needed.
Node& placeholder(Node& view, const EventLook& look, const std::string& text) {
  Node& node = ui::place(view, "NoEvent", {0.5, 0.5}, {0, 0}, {860, 400});
  ui::addPicture(ui::place(node, "Icon", {0.5, 1}, {0, -80}, {160, 160}), "icon:trophy");
  ui::addLabel(ui::place(node, "Text", {0.5, 0}, {0, 90}, {860, 160}), text, look.lightBody);
  return node;
}

// The component sits on the full-size overlay, whose dim panel takes touches by default, so the
// view underneath can't be tapped while the banner is open.
EventSelectAnimation& buildBanner(Node& parent, const EventLook& look) {
  Node& overlay = ui::stretch(parent, "EventSelectBanner");
  ui::addPanel(overlay, look.dim);
  auto& banner = overlay.addComponent<EventSelectAnimation>();
  Node& box = ui::place(overlay, "Box", {0.5, 0.5}, {0, 0}, {880, 860});
  ui::addPanel(box, look.box);
  ui::addLabel(ui::place(box, "Title", {0.5, 1}, {0, -100}, {800, 100}), "Time Challenge",
               aligned(look.cardTitle, ui::Alignment::middleCenter()));
  ui::addLabel(ui::place(box, "Info", {0.5, 1}, {0, -200}, {800, 70}),
               "Find every word before the time runs out", look.body);
  ui::addPicture(ui::place(box, "ClockIcon", {0.5, 1}, {-150, -330}, {110, 110}), "icon:calendar");
  banner.timeTxt = ui::addLabel(ui::place(box, "Time", {0.5, 1}, {60, -330}, {300, 110}), "05:00",
                                look.cardTitle)
                       .handleAs<ui::Label>();
  banner.rewardIcon =
      ui::addPicture(ui::place(box, "RewardIcon", {0.5, 1}, {0, -480}, {110, 110}), "icon:coin")
          .handleAs<ui::Image>();
  banner.rewardTxt =
      ui::addLabel(ui::place(box, "Reward", {0.5, 1}, {0, -580}, {800, 70}), "", look.reward)
          .handleAs<ui::Label>();
  auto target = banner.handleAs<EventSelectAnimation>();
  textButton(box, "StartBtn", {0.5, 0}, {0, 110}, {400, 120}, look.playButton, "Start",
             look.playText, [target] {
               if (EventSelectAnimation* b = target.get()) b->switchToPlayArea();
             });
  textButton(box, "CloseBtn", {1, 1}, {-70, -70}, {90, 90}, look.secondaryButton, "X",
             look.playText, [target] {
               if (EventSelectAnimation* b = target.get()) b->close();
             });
  banner.banner = overlay.handle();
  // Closed until a card or the challenge opens it; done last, once the whole tree and its handles
  // are in place.
  overlay.setActive(false);
  return banner;
}

}  // namespace

engine::Template eventCardTemplate(const EventLook& look) {
  // The look is captured by value because cards are made after the builder has returned, when the
  // caller's EventLook may no longer exist.
  return engine::Template("EventCard", [look](Node& root) {
    root.setSize(kCardSize);
    ui::addPanel(root, look.card);
    auto& grid = root.addComponent<EventGrid>();
    const ui::TextLook left = aligned(look.cardTitle, ui::Alignment::middleLeft());
    grid.titleTxt = ui::addLabel(ui::place(root, "Title", {0, 1}, {545, -75}, {530, 80}), "", left)
                        .handleAs<ui::Label>();
    Node& reward = ui::place(root, "Reward", {0, 0.5}, {545, -5}, {530, 70});
    grid.rewardIcon =
        ui::addPicture(ui::place(reward, "Icon", {0, 0.5}, {35, 0}, {70, 70}), "icon:coin")
            .handleAs<ui::Image>();
    grid.rewardTxt = ui::addLabel(ui::place(reward, "Amount", {0, 0.5}, {300, 0}, {440, 70}), "",
                                  aligned(look.reward, ui::Alignment::middleLeft()))
                         .handleAs<ui::Label>();
    Node& timerSection = ui::place(root, "TimerSection", {0, 0}, {545, 75}, {530, 70});
    grid.timer = ui::addLabel(timerSection, "", aligned(look.timer, ui::Alignment::middleLeft()))
                     .handleAs<ui::Label>();
    grid.timerSection = timerSection.handle();
    // Each card gets its own handle here, so its play button selects that card's event.
    auto target = grid.handleAs<EventGrid>();
    grid.plyButton = playButton(root, {1, 0.5}, {-170, 0}, {260, 120}, look, [target] {
                       if (EventGrid* g = target.get()) g->onPlayBtn();
                     }).handleAs<ui::Button>();
    // Created after the play button so that it lies over it. The status node follows and lies over
    // the blocker, which keeps the badge from being greyed out.
    Node& blocker = ui::stretch(root, "Blocker");
    // Takes the colour and shape of the look but forces raycastTarget on, because the default
    // blocker look leaves it out and taps would reach the card below.
    ui::addPanel(blocker,
                 {.color = look.blocker.color, .shape = look.blocker.shape, .raycastTarget = true});
    grid.blockerObj = blocker.handle();
    Node& status = ui::stretch(root, "EventStatus");
    grid.eventUpcoming = badge(status, "Upcoming", look.upcomingBadge, "Upcoming", look).handle();
    grid.eventComplete = badge(status, "Complete", look.completeBadge, "Completed", look).handle();
    grid.eventStatus = status.handle();
    // The calendar of an open event; a won one shows its trophy instead.
    Node& calendar = ui::place(root, "EventIcon", {0, 0.5}, {140, 0}, {170, 170});
    ui::addPicture(calendar, "icon:calendar");
    // Moved to the bottom of the card, under the blocker, so the calendar of an upcoming event is
    // greyed out with the rest. The trophy is added after the blocker and stays bright.
    calendar.setSiblingIndex(0);
    grid.eventIcon = calendar.handle();
    // Left visible here; onSetEventData hides it first and shows it again only for a completed
    // event.
    grid.eventCompleteIcon =
        ui::addPicture(ui::place(root, "CompleteIcon", {0, 0.5}, {140, 0}, {170, 170}),
                       "icon:trophy")
            .node()
            .handle();
    // A new card starts with the look of a running event, and onSetEventData turns both on for the
    // others.
    blocker.setActive(false);
    status.setActive(false);
  });
}

// `prefs` is passed on to the DailyChallenge component. The returned handles let the caller reach
// the panels and the banner without searching the tree.
EventTab buildEventTab(Node& parent, io::Prefs& prefs, const EventLook& look) {
  EventTab tab;
  Node& root = ui::stretch(parent, "EventTab");
  ui::addPanel(root, look.background);
  ui::addLabel(ui::place(root, "Title", {0.5, 1}, {0, -110}, {900, 110}), "Events", look.title);

  Node& eventsView = ui::stretch(root, "EventsView");
  // Each view has its own EventPanel and fills in only the handles of its own section;
  // isDailyChallenge selects which branch of CreateEvents runs.
  auto& events = eventsView.addComponent<EventPanel>();
  buildEventsView(eventsView, events, look);
  events.noEventObj =
      placeholder(eventsView, look, "No events right now.\nNew ones start soon!").handle();

  Node& dailyView = ui::stretch(root, "DailyView");
  auto& daily = dailyView.addComponent<EventPanel>();
  daily.isDailyChallenge = true;
  auto& challenge = dailyView.addComponent<DailyChallenge>(prefs);
  buildChallengeCard(dailyView, challenge, daily, look);
  daily.noEventObj = placeholder(dailyView, look, "No daily challenge today.").handle();
  // Matches the switch below, which starts with the events tab in the "on" colour and the daily
  // tab in the "off" colour.
  dailyView.setActive(false);

  // The switch between the two views.
  engine::NodeHandle eventsHandle = eventsView.handle();
  engine::NodeHandle dailyHandle = dailyView.handle();
  // Each tab is 436 wide with its centre 222 from its end of the 900 wide switch, so they span 4
  // to 440 and 460 to 896 with a gap of 20.
  Node& switcher = ui::place(root, "ViewSwitch", {0.5, 1}, {0, -250}, {900, 100});
  auto& eventsTab =
      ui::addPanel(ui::place(switcher, "EventsTab", {0, 0.5}, {222, 0}, {436, 100}), look.tabOn);
  auto& dailyTab =
      ui::addPanel(ui::place(switcher, "DailyTab", {1, 0.5}, {-222, 0}, {436, 100}), look.tabOff);
  ui::addLabel(ui::stretch(eventsTab.node(), "Text"), "Events", look.tabText);
  ui::addLabel(ui::stretch(dailyTab.node(), "Text"), "Daily Challenge", look.tabText);
  auto eventsFace = eventsTab.handleAs<ui::Image>();
  auto dailyFace = dailyTab.handleAs<ui::Image>();
  // Sets both views and both tab colours together, so they can't disagree. Everything is captured
  // by value because the function outlives this call, in the two buttons and in tab.showDaily.
  auto select = [eventsHandle, dailyHandle, eventsFace, dailyFace, look](bool daily) {
    if (Node* n = eventsHandle.get()) n->setActive(!daily);
    if (Node* n = dailyHandle.get()) n->setActive(daily);
    if (ui::Image* face = eventsFace.get())
      face->setColor(daily ? look.tabOff.color : look.tabOn.color);
    if (ui::Image* face = dailyFace.get())
      face->setColor(daily ? look.tabOn.color : look.tabOff.color);
  };
  ui::addButton(eventsTab.node(), [select] { select(false); });
  ui::addButton(dailyTab.node(), [select] { select(true); });

  // The same function the buttons use, so opening the daily view from code also recolours the
  // tabs.
  tab.showDaily = select;
  tab.events = events.handleAs<EventPanel>();
  tab.daily = daily.handleAs<EventPanel>();
  tab.challenge = challenge.handleAs<DailyChallenge>();
  // Added last and directly under the root, so that it lies over both views and the switch.
  tab.banner = buildBanner(root, look).handleAs<EventSelectAnimation>();
  return tab;
}

EventGameProgress& buildEventClock(Node& eventPanel, const EventLook& look) {
  // The component sits on the event panel itself, so its subscription to the ready signal follows
  // that panel being shown and hidden.
  auto& progress = eventPanel.addComponent<EventGameProgress>();
  // Level with the league row it covers, a little below the panel's centre.
  Node& panel = ui::place(eventPanel, "Clock", {0.5, 0.5}, {0, -32}, {960, 120});
  ui::addPanel(ui::stretch(panel, "ClockPlate"), look.clockPlate);
  ui::addPicture(ui::place(panel, "ClockIcon", {0, 0.5}, {20, 0}, {70, 70}), "icon:calendar");
  // Centred 130 right of the middle of the 960 wide panel, the track runs from 310 to 910. The
  // clock text ends at 270, so the two don't touch.
  Node& track = ui::place(panel, "ClockTrack", {0.5, 0.5}, {130, 0}, {600, 36});
  ui::addPanel(track, look.clockTrack);
  Node& barNode = ui::stretch(track, "ClockBar");
  auto& bar = ui::addPanel(barNode, look.clockBar);
  // The bar keeps its full size and EventGameProgress changes only the filled part, from 1.0 down
  // to 0.
  bar.setFillMethod(ui::FillMethod::Horizontal);
  bar.setFillAmount(1.0);
  progress.progressBar = bar.handleAs<ui::Image>();
  progress.progressTimer =
      ui::addLabel(ui::place(panel, "ClockText", {0, 0.5}, {170, 0}, {200, 90}), "00:00",
                   look.clock)
          .handleAs<ui::Label>();
  return progress;
}

EventComplete& buildEventCompletePanel(Node& screen, io::Prefs& prefs, const EventLook& look) {
  Node& bg = ui::stretch(screen, "EventComplete");
  ui::addPanel(bg, look.dim);
  // Placed on the background node, which is inactive until a result arrives; onEventComplete then
  // shows the background and the box.
  auto& result = bg.addComponent<EventComplete>(prefs);
  Node& box = ui::place(bg, "Box", {0.5, 0.5}, {0, 0}, {920, 1120});
  ui::addPanel(box, look.box);

  Node& header = ui::place(box, "Header", {0.5, 1}, {0, -80}, {800, 100});
  Node& coinIcon = ui::place(header, "CoinIcon", {0, 0.5}, {60, 0}, {80, 80});
  ui::addPicture(coinIcon, "icon:coin");
  // The coin icon doubles as the target of flying coins, both for the bonus and for a reward paid
  // in coins.
  result.coinTarget = coinIcon.handle();
  result.HeaderCoinTxt = ui::addLabel(ui::place(header, "Coins", {0, 0.5}, {230, 0}, {220, 80}),
                                      "0", aligned(look.reward, ui::Alignment::middleLeft()))
                             .handleAs<ui::Label>();
  Node& headerReward = ui::place(header, "RewardCounter", {1, 0.5}, {-200, 0}, {360, 100});
  result.HeaderRewardIcon =
      ui::addPicture(ui::place(headerReward, "Icon", {0, 0.5}, {50, 0}, {80, 80}), "icon:lens")
          .handleAs<ui::Image>();
  result.HeaderRewardTxt =
      ui::addLabel(ui::place(headerReward, "Count", {0, 0.5}, {220, 0}, {220, 80}), "0",
                   aligned(look.reward, ui::Alignment::middleLeft()))
          .handleAs<ui::Label>();
  // The whole counter is one node, so onEventComplete can hide it when the reward is coins; for a
  // power-up it is also where the reward particle flies.
  result.HeaderReward = headerReward.handle();

  Node& win = ui::place(box, "Win", {0.5, 1}, {0, -250}, {800, 120});
  ui::addLabel(win, "Well done!", look.winTitle);
  result.winObj = win.handle();
  // Shares its place with the win title; onEventComplete hides both and then shows the one that
  // applies.
  Node& loss = ui::place(box, "Loss", {0.5, 1}, {0, -250}, {800, 120});
  ui::addLabel(loss, "Time's up!", look.lossTitle);
  result.lossObj = loss.handle();
  result.msg_1 =
      ui::addLabel(ui::place(box, "Message1", {0.5, 1}, {0, -400}, {820, 130}), "", look.body)
          .handleAs<ui::Label>();
  result.msg_2 =
      ui::addLabel(ui::place(box, "Message2", {0.5, 1}, {0, -500}, {820, 70}), "", look.body)
          .handleAs<ui::Label>();

  Node& earned = ui::place(box, "Earned", {0.5, 1}, {0, -700}, {700, 240});
  result.RewardEarnIcon =
      ui::addPicture(ui::place(earned, "Icon", {0, 0.5}, {110, 0}, {180, 180}), "icon:coin")
          .handleAs<ui::Image>();
  result.RewardEarnCoinTxt =
      ui::addLabel(ui::place(earned, "BonusCoins", {0, 0.5}, {450, 50}, {440, 80}), "+0 coins",
                   aligned(look.reward, ui::Alignment::middleLeft()))
          .handleAs<ui::Label>();
  result.RewardEarnTxt = ui::addLabel(ui::place(earned, "Reward", {0, 0.5}, {450, -50}, {440, 80}),
                                      "", aligned(look.cardTitle, ui::Alignment::middleLeft()))
                             .handleAs<ui::Label>();

  // Makes a hidden coin picture. EventComplete::fly sets the real picture and moves the node to
  // the earned icon, so the position given here is only a resting place.
  auto particles = [&box](const char* name, Vec2 position) {
    Node& node = ui::place(box, name, {0.5, 1}, position, {110, 110});
    ui::addPicture(node, "icon:coin");
    node.setActive(false);
    return node.handle();
  };
  result.bonusParticle = particles("BonusParticle", {-250, -80});
  result.rewardParticle = particles("RewardParticle", {250, -80});

  auto target = result.handleAs<EventComplete>();
  // Kept in the component because it is locked during the payout effects. The wheel button beside
  // it needs no handle, as nothing changes its state.
  result.homeBtn = textButton(box, "HomeBtn", {0.5, 0}, {-200, 120}, {360, 130}, look.playButton,
                              "Home", look.playText,
                              [target] {
                                if (EventComplete* r = target.get()) r->onHomeBtn();
                              })
                       .handleAs<ui::Button>();
  textButton(box, "WheelBtn", {0.5, 0}, {200, 120}, {360, 130}, look.secondaryButton, "Spin",
             look.playText, [target] {
               if (EventComplete* r = target.get()) r->onOpenLuckyWheel();
             });
  result.bg = bg.handle();
  result.eventCompleteObj = box.handle();
  // Hidden until the first result; the callers get the component back and can connect it with
  // listenForWin while the panel is inactive.
  bg.setActive(false);
  return result;
}

}  // namespace verbora
