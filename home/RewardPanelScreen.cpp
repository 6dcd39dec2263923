/*
 * Lays out the reward gallery in code and hands the finished nodes to the components that run it.
 * buildRewardPanel creates the tabs and the two empty pages at once, while sections, cards and
 * picture cells are only described as templates: RewardPanel makes the sections and cards, and a
 * section makes its cells when it opens. Each builder stores handles to its nodes in the
 * component's public fields, and those fields are all the components use to reach the layout.
 * Positions are offsets from the anchor to the middle of the placed node.
 */
#include "home/RewardPanelScreen.h"

#include "engine/core/Node.h"
#include "engine/core/Template.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/StackLayout.h"
#include "home/RewardImageDownload.h"
#include "home/RewardLeagueGrid.h"
#include "home/RewardLevelGrid.h"
#include "home/RewardPanel.h"

#include <string>

namespace verbora {

using engine::Node;

namespace {

constexpr double kTop = 300;  // the pages start below the title and the tabs
constexpr double kSectionWidth = 980;
// Also the full height of a closed section.
constexpr double kHeaderHeight = 140;

// A vertically scrolling page with a column of children; returns the column.
Node& scrollingColumn(Node& page, const char* name, double spacing) {
  Node& viewport = ui::stretch(page, name);
  viewport.setClipsChildren(true);
  // A clear panel draws nothing but takes presses, so the page also reacts between its children.
  ui::addPanel(viewport, {.color = ui::Color::clear(), .raycastTarget = true});
  Node& content = viewport.createChild("Content");
  // Anchored along the top edge with the pivot there too, so the column keeps the viewport's width
  // and grows downwards as children are added or sections open.
  content.setAnchors({0, 1}, {1, 1});
  content.setPivot({0.5, 1});
  content.setSizeDelta({0, 0});
  auto& stack = content.addComponent<ui::VerticalStack>();
  stack.setSpacing(spacing);
  stack.setPadding({0, 0, 10, 40});
  stack.setChildAlignment(ui::Alignment::upperCenter());
  stack.setFitContent(true);
  auto& scroll = viewport.addComponent<ui::ScrollView>();
  scroll.setContent(content);
  scroll.setHorizontal(false);
  return content;
}

engine::Template cellTemplate(const RewardGalleryLook& look) {
  // The look is captured by value because the builder runs long after this call, when the caller's
  // look, possibly the temporary default argument, is gone.
  return engine::Template("Cell", [look](Node& cell) {
    cell.setSize({300, 440});
    ui::addPanel(cell, look.cell);
    auto& downloader = cell.addComponent<RewardImageDownload>();
    Node& picture = ui::place(cell, "Picture", {0.5, 1}, {0, -170}, {270, 320});
    // A faint picture mark until the level's own picture arrives.
    downloader.img = ui::addPicture(picture, "icon:star", look.cellText.color.withAlpha(0.15f))
                         .handleAs<ui::Image>();
    // Created after the picture, so the shade lies over it.
    Node& lock = ui::stretch(cell, "Lock");
    ui::addPanel(lock, look.lockShade);
    ui::addPicture(ui::place(lock, "Icon", {0.5, 1}, {0, -170}, {110, 110}), "icon:lock",
                   ui::Color::white());
    downloader.lockObj = lock.handle();
    Node& claim = ui::place(cell, "SaveBtn", {0.5, 0}, {0, 55}, {240, 80});
    downloader.claimFace = ui::addPanel(claim, look.claimButton).handleAs<ui::Image>();
    ui::addLabel(ui::stretch(claim, "Text"), "Save", look.buttonText);
    // Bound through a handle, so a click does nothing once the component is gone.
    ui::addButton(claim, downloader.handleAs<RewardImageDownload>(),
                  &RewardImageDownload::onClaimBtn);
    downloader.claimObj = claim.handle();
    downloader.normalClaim = look.claimButton;
    downloader.adsClaim = look.adsClaimButton;
    // The level number under the picture while the save button is hidden.
    Node& number = ui::place(cell, "Number", {0.5, 0}, {0, 55}, {260, 60});
    // Puts the number right after Picture and ahead of Lock and SaveBtn, which therefore cover it
    // where they overlap.
    number.setSiblingIndex(1);
    downloader.levelTxt = ui::addLabel(number, "", look.cellText).handleAs<ui::Label>();
  });
}

engine::Template sectionTemplate(const RewardGalleryLook& look) {
  return engine::Template("Section", [look](Node& section) {
    // Starts at the closed height; OnDropDown adds kOpenGrowth to it and takes it off again.
    section.setSize({kSectionWidth, kHeaderHeight});
    ui::addPanel(section, look.section);
    auto& grid = section.addComponent<RewardLevelGrid>();
    Node& header = ui::place(section, "Header", {0.5, 1}, {0, -kHeaderHeight / 2},
                             {kSectionWidth, kHeaderHeight});
    grid.title = ui::addLabel(ui::place(header, "Title", {0, 0.5}, {330, 0}, {580, 80}), "",
                              look.sectionTitle)
                     .handleAs<ui::Label>();
    Node& arrow = ui::place(header, "Arrow", {1, 0.5}, {-90, 0}, {100, 100});
    ui::addLabel(arrow, "▼", look.arrow);
    grid.downBtn = arrow.handle();
    // Makes the whole header the press area, not just the arrow.
    ui::addPanel(header, {.color = ui::Color::clear(), .raycastTarget = true});
    ui::addButton(header, grid.handleAs<RewardLevelGrid>(), &RewardLevelGrid::OnDropDownBtn, 1.0);
    Node& strip =
        ui::place(section, "HeaderImg", {0.5, 1}, {0, -kHeaderHeight}, {kSectionWidth - 80, 6});
    ui::addPanel(strip, look.sectionStrip);
    // Strip and scroll area start hidden to match the grid's open flag, which starts false.
    strip.setActive(false);
    grid.HeaderImg = strip.handle();
    // The middle lies 390 below the section's top, so the area spans 155 to 625 and fits the
    // opened height of 140 + 500 = 640. A cell's 440 plus 15 of padding above and below fills its
    // 470.
    Node& area = ui::place(section, "Scrollview", {0.5, 1}, {0, -kHeaderHeight - 250},
                           {kSectionWidth - 40, 470});
    area.setClipsChildren(true);
    ui::addPanel(area, {.color = ui::Color::clear(), .raycastTarget = true});
    Node& cells = area.createChild("Cells");
    // Anchored along the left edge at full height, so the row grows to the right as cells are
    // added.
    cells.setAnchors({0, 0}, {0, 1});
    cells.setPivot({0, 0.5});
    cells.setSizeDelta({0, 0});
    auto& row = cells.addComponent<ui::HorizontalStack>();
    row.setSpacing(20);
    row.setPadding({10, 10, 15, 15});
    row.setChildAlignment(ui::Alignment::middleLeft());
    row.setFitContent(true);
    auto& scroll = area.addComponent<ui::ScrollView>();
    scroll.setContent(cells);
    scroll.setVertical(false);
    area.setActive(false);
    grid.Scrollview = area.handle();
    // Closing destroys the children of this node, so it must hold nothing but picture cells; the
    // row itself and its layout stay for the next opening.
    grid.contantParent = cells.handle();
    grid.imgTemplates = cellTemplate(look);
  });
}

engine::Template cardTemplate(const RewardGalleryLook& look) {
  return engine::Template("Card", [look](Node& cardNode) {
    cardNode.setSize({kSectionWidth, 330});
    ui::addPanel(cardNode, look.card);
    auto& card = cardNode.addComponent<RewardLeagueGrid>();
    card.title = ui::addLabel(ui::place(cardNode, "Title", {0, 1}, {230, -60}, {400, 70}), "",
                              look.cardTitle)
                     .handleAs<ui::Label>();
    card.title_lvl = ui::addLabel(ui::place(cardNode, "Levels", {1, 1}, {-200, -60}, {360, 60}), "",
                                  look.cardText)
                         .handleAs<ui::Label>();
    for (std::size_t i = 0; i < card.powers.size(); ++i) {
      // The slots centre on 110, 290, 470 and 650. The last ends at 730, just where the claim
      // button begins: its centre is 980 - 140 = 840 and its half width 110.
      Node& slot = ui::place(cardNode, "Prize" + std::to_string(i + 1), {0, 0},
                             {110.0 + i * 180.0, 110}, {160, 150});
      ui::addPanel(slot, look.prizeSlot);
      card.powers[i].powerObj = slot.handle();
      // The coin is a placeholder; onSetRewardLeagueData sets the picture that fits the prize.
      card.powers[i].powerIcon =
          ui::addPicture(ui::place(slot, "Icon", {0.5, 1}, {0, -50}, {80, 80}), "icon:coin")
              .handleAs<ui::Image>();
      card.powers[i].powerTxt =
          ui::addLabel(ui::place(slot, "Amount", {0.5, 0}, {0, 30}, {150, 50}), "", look.prizeText)
              .handleAs<ui::Label>();
    }
    Node& claim = ui::place(cardNode, "ClaimBtn", {1, 0}, {-140, 110}, {220, 100});
    card.claimFace = ui::addPanel(claim, look.claimButton).handleAs<ui::Image>();
    ui::addLabel(ui::stretch(claim, "Text"), "Claim", look.buttonText);
    ui::addButton(claim, card.handleAs<RewardLeagueGrid>(), &RewardLeagueGrid::onClaimBtn);
    card.claimObj = claim.handle();
    // RewardLeagueGrid::start gives the face one of these two looks, depending on whether
    // advertisements are on.
    card.normalClaim = look.claimButton;
    card.adsClaim = look.adsClaimButton;
    // Lock, claim button and claimed mark share one spot, which works because showState shows just
    // one of them.
    Node& lock = ui::place(cardNode, "Lock", {1, 0}, {-140, 110}, {100, 100});
    ui::addPicture(lock, "icon:lock", look.lockTint);
    card.lockObj = lock.handle();
    Node& claimed = ui::place(cardNode, "Claimed", {1, 0}, {-140, 110}, {220, 100});
    ui::addPanel(claimed, look.claimedMark);
    ui::addLabel(ui::stretch(claimed, "Text"), "Claimed ✓", look.buttonText);
    claimed.setActive(false);
    card.claimedObj = claimed.handle();
  });
}

// A tab: its selected and unselected faces under one label and one button.
void tab(Node& root, const char* name, double x, const char* text, const RewardGalleryLook& look,
         engine::NodeHandle& on, engine::NodeHandle& off, engine::ComponentHandle<ui::Label>& label,
         std::function<void()> onClick) {
  // Both faces fill the same node, and showPage picks the visible one. The label comes after them
  // so that it stays on top, and the button sits on the shared node so that it works with either
  // face.
  Node& node = ui::place(root, name, {0.5, 1}, {x, -210}, {400, 100});
  Node& selected = ui::stretch(node, "Selected");
  ui::addPanel(selected, look.tabOn);
  on = selected.handle();
  Node& unselected = ui::stretch(node, "Unselected");
  ui::addPanel(unselected, look.tabOff);
  off = unselected.handle();
  label = ui::addLabel(ui::stretch(node, "Text"), text, look.tabText).handleAs<ui::Label>();
  ui::addButton(node, std::move(onClick));
}

}  // namespace

RewardPanel& buildRewardPanel(Node& parent, const RewardGalleryLook& look) {
  Node& root = ui::stretch(parent, "RewardPanel");
  auto& panel = root.addComponent<RewardPanel>();
  panel.selectedText = look.tabTextOn;
  panel.unselectedText = look.tabTextOff;
  ui::addLabel(ui::place(root, "Title", {0.5, 1}, {0, -90}, {800, 90}), "Rewards", look.title);
  // The tab actions hold a handle rather than a reference, so a click after the panel is gone does
  // nothing.
  auto target = panel.handleAs<RewardPanel>();
  // Centres at -210 and 210 with a width of 400 leave a gap of 20 between the tabs.
  tab(root, "LevelsTab", -210, "Levels", look, panel.LevelBtn, panel.UnselectLevel,
      panel.LevelBtnTxt, [target] {
        if (RewardPanel* p = target.get()) p->selectLevelBtn();
      });
  tab(root, "LeaguesTab", 210, "Leagues", look, panel.LeaugeBtn, panel.UnselectLeauge,
      panel.LeaugeBtnTxt, [target] {
        if (RewardPanel* p = target.get()) p->selectLeaugeBtn();
      });
  // The tabs end 260 below the top (210 plus half of 100), so a page that starts at kTop leaves 40
  // free.
  Node& levels = ui::stretch(root, "LevelObj", {0, 0, kTop, 0});
  panel.LevelObj = levels.handle();
  panel.levelContent = scrollingColumn(levels, "LevelScroll", 24).handle();
  Node& leagues = ui::stretch(root, "LeagueObj", {0, 0, kTop, 0});
  panel.LeagueObj = leagues.handle();
  panel.leagueContent = scrollingColumn(leagues, "LeagueScroll", 24).handle();
  // RewardPanel::start instantiates these templates into the content nodes set above, so it must
  // not run before this function has filled them in.
  panel.levelGridTemplates = sectionTemplate(look);
  panel.leagueGridTemplates = cardTemplate(look);
  return panel;
}

}  // namespace verbora
