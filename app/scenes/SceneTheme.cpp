/*
 * Restyles the built home and game screens by finding nodes by name and changing the Image and
 * Label components on them. Lookups that find nothing are passed over, so a renamed node loses its
 * styling without an error. Some steps add nodes, such as icons and bar tracks, so a second run
 * over the same tree would add them again. Where two steps touch the same labels the later one
 * wins, so broad colouring comes before narrow. Ranking rows can arrive after this pass, so a
 * component stays behind to style them.
 */
#include "app/scenes/SceneTheme.h"

#include "app/scenes/SceneKit.h"
#include "app/theme/Palette.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "home/HomePanel.h"
#include "home/HomeScene.h"
#include "leagues/LeaderboardManager.h"
#include "leagues/LeaderboardPlayer.h"
#include "wordsearch/GameActivityManager.h"
#include "wordsearch/GameScene.h"
#include "wordsearch/LevelComplete.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>
#include <string>

namespace verbora::scenes {
namespace {

using engine::Node;
using engine::Vec2;

// Applies `visit` to `node` and every node below it.
void forEachNode(Node& node, const std::function<void(Node&)>& visit) {
  // The parent is visited before its children, and the child count is read again on each turn, so
  // children that `visit` appends are visited too. `visit` must not remove or reorder nodes, or
  // the index would skip some.
  visit(node);
  for (std::size_t i = 0; i < node.childCount(); ++i) forEachNode(node.child(i), visit);
}

// Every label under `node` in the display font and `color`.
void styleLabels(Node& node, const ui::Color& color) {
  forEachNode(node, [&color](Node& n) {
    if (auto* label = n.getComponent<ui::Label>()) {
      label->setColor(color);
      label->setFontFamily("display");
    }
  });
}

// Replaces the whole shape, so a corner radius or shadow set earlier is lost. A node without an
// Image is left alone.
void gradient(Node& node) {
  auto* image = node.getComponent<ui::Image>();
  if (!image) return;
  ui::ShapeStyle style;
  style.gradient = true;
  style.gradientTop = theme::palette().backgroundTop;
  style.gradientBottom = theme::palette().backgroundBottom;
  image->setShape(style);
  image->setColor(ui::Color::white());
}

// Accepts null, so a lookup's result can be passed straight in. A negative radius keeps the shape
// as it is, while 0 squares the corners. The shape is copied and only its radius changed, which
// keeps any gradient or shadow.
void recolor(Node* node, const ui::Color& color, double radius = -1) {
  if (!node) return;
  auto* image = node->getComponent<ui::Image>();
  if (!image) return;
  image->setColor(color);
  if (radius >= 0) {
    ui::ShapeStyle style = image->shape();
    style.cornerRadius = radius;
    image->setShape(style);
  }
}

// A rounded panel drawn behind `node`'s own children, over its whole rect.
void backPanel(Node& node, const ui::Color& color, double radius) {
  Node& back = fill(node, "ThemePanel");
  addPanel(back, color, radius, false);
  // A new child goes last and would cover its siblings; index 0 puts it behind them.
  back.setSiblingIndex(0);
}

// A small icon placed to the left of `label`'s node, inside the same parent.
void iconBeside(Node* label, const char* icon, double size) {
  if (!label || !label->parent()) return;
  Node& holder = label->parent()->createChild(std::string(label->name()) + "Icon");
  holder.setAnchors(label->anchorMin());
  holder.setSize({size, size});
  // The holder shares the label's parent and anchors, so their positions can be compared directly.
  // A label 200 wide with a 56 icon gives a shift of 100 + 28 - 10 = 118 to the left; with centred
  // pivots the icon then laps 10 units into the label's rect.
  holder.setAnchoredPosition(label->anchoredPosition() - Vec2{label->size().x / 2 + size / 2 - 10, 0});
  addPicture(holder, icon);
}

// The rate-us and profile popups: a readable message and a real button.
void stylePopup(Node* popup) {
  const theme::Palette& colors = theme::palette();
  if (!popup) return;
  if (Node* box = popup->findChild("Box")) {
    if (auto* image = box->getComponent<ui::Image>()) {
      ui::ShapeStyle style = image->shape();
      style.cornerRadius = 56;
      style.shadow = true;
      style.shadowColor = colors.tileShadow;
      image->setShape(style);
    }
    // Must run before the Close text is added below, or that text would turn dark as well.
    styleLabels(*box, colors.textDark);
    if (Node* close = box->findChild("CloseBtn")) {
      recolor(close, colors.accent, 60);
      addLabel(fill(*close, "Text"), "Close", 46, colors.text);
    }
  }
}

// Unlike styleLabels this also sets bold. It writes fixed values, so going over rows that are
// already styled changes nothing.
void styleRankRows(Node& root) {
  const theme::Palette& colors = theme::palette();
  forEachNode(root, [&colors](Node& n) {
    if (auto* label = n.getComponent<ui::Label>()) {
      label->setColor(colors.textDark);
      label->setFontFamily("display");
      label->setBold(true);
    }
  });
}

// Ranking rows carry dark names and points on their light tints. Rows are
// made as the leaderboard arrives, so the lists are watched: each frame in
// which a list gained rows, its labels are restyled.
class RowStyler : public engine::Component {
 public:
  // Entry i pairs with m_counts[i], so append to this list but do not reorder it or remove from
  // it.
  std::vector<engine::NodeHandle> lists;

 protected:
  // Compares each list's number of direct children with the number seen last and does the deep
  // walk over its labels only when they differ, so an unchanged list costs one comparison a frame.
  void lateUpdate() override {
    for (std::size_t i = 0; i < lists.size(); ++i) {
      Node* list = lists[i].get();
      std::size_t count = list ? list->childCount() : 0;
      // A list added later gets a slot starting at 0, so rows it already holds count as new on the
      // first pass.
      if (i >= m_counts.size()) m_counts.resize(i + 1, 0);
      if (count == m_counts[i]) continue;
      m_counts[i] = count;
      styleRankRows(*list);
    }
  }

 private:
  std::vector<std::size_t> m_counts;
};

// Styles what is there now, so nothing waits for the first late update, then leaves the lists to a
// RowStyler on `owner`. Null entries are skipped, which lets callers pass lookups unchecked.
void watchRows(Node& owner, std::initializer_list<Node*> lists) {
  auto& styler = owner.addComponent<RowStyler>();
  for (Node* list : lists) {
    if (!list) continue;
    styleRankRows(*list);
    styler.lists.push_back(list->handle());
  }
}

void styleRanking(Node* ranking) {
  const theme::Palette& colors = theme::palette();
  if (!ranking) return;
  Node* list = ranking->findChild("RankList");
  Node* podium = ranking->findChild("Podium");
  // The podium's spots are narrow cards: medal, avatar, name and points
  // stacked instead of the list row's line.
  for (int i = 1; podium && i <= 3; ++i) {
    Node* spot = podium->findChild("Podium" + std::to_string(i));
    if (!spot) continue;
    // Each part hangs from one anchor point of its spot. {0.5, 1} is the middle of the top edge,
    // so {40, -60} means 40 right and 60 down; {0.5, 0} is the middle of the bottom edge, so the
    // points at y 35 sit below the name at y 85.
    auto stack = [spot](const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
      if (Node* part = spot->findChild(name)) {
        part->setAnchors(anchor);
        part->setAnchoredPosition(position);
        part->setSize(size);
        if (auto* label = part->getComponent<ui::Label>()) label->setAlignment(ui::Alignment::middleCenter());
      }
    };
    // The medal and the rank number get the same rect, so either one appears in the same place.
    stack(LeaderboardPlayer::kRankImageName, {0.5, 1}, {-90, -50}, {80, 80});
    stack(LeaderboardPlayer::kRankIndexName, {0.5, 1}, {-90, -50}, {80, 80});
    stack(LeaderboardPlayer::kProfileName, {0.5, 1}, {40, -60}, {110, 110});
    stack(LeaderboardPlayer::kUsernameName, {0.5, 0}, {0, 85}, {300, 56});
    stack(LeaderboardPlayer::kPointsName, {0.5, 0}, {0, 35}, {300, 50});
  }
  // The podium is passed whole, since the styling walks down through its spots.
  watchRows(*ranking, {podium, list ? list->findChild("Content") : nullptr, ranking->findChild("LiftedRow")});
  if (Node* header = ranking->findChild("LeagueHeader")) {
    styleLabels(*header, colors.text);
    if (Node* bar = header->findChild("LevelFillBar")) {
      recolor(bar, colors.positive, 18);
      Node& track = header->createChild("BarTrack");
      track.setAnchors(bar->anchorMin());
      // The track is 16 larger each way, a rim of 8 on every side when both are centred, and its
      // radius follows: 18 + 8 = 26.
      track.setSize(bar->size() + Vec2{16, 16});
      track.setAnchoredPosition(bar->anchoredPosition());
      addPanel(track, colors.coinBar, 26, false);
      // Taking the bar's own index slips the track in before it, so the bar draws on top.
      track.setSiblingIndex(bar->siblingIndex());
    }
  }
}

}  // namespace

// Finds its nodes through the engine by name, so the home scene's nodes must already be in the
// tree.
void themeHomeScene(engine::Engine& engine, const HomeScene& scene) {
  const theme::Palette& colors = theme::palette();
  (void)scene;
  if (Node* panels = engine.findNode("Panels")) gradient(*panels);
  // Clear rather than coloured, so what lies behind the scroll area shows through.
  recolor(engine.findNode("LevelScroll"), ui::Color::clear());
  if (Node* header = engine.findNode("Header")) {
    backPanel(*header, colors.coinBar, 0);
    styleLabels(*header, colors.text);
    iconBeside(header->findChild("Coins"), "icon:coin", 56);
    iconBeside(header->findChild("Diamonds"), "icon:diamond", 56);
    iconBeside(header->findChild("Lens"), "icon:lens", 52);
    iconBeside(header->findChild("Bullseye"), "icon:bullseye", 52);
    iconBeside(header->findChild("Compass"), "icon:compass", 52);
    if (Node* bar = header->findChild("LevelFillBar")) {
      recolor(bar, colors.positive, 17);
      Node& track = header->createChild("BarTrack");
      // Same rim as the ranking's bar: radius 17 + 8 = 25 around a bar of radius 17.
      track.setAnchors(bar->anchorMin());
      track.setSize(bar->size() + Vec2{16, 16});
      track.setAnchoredPosition(bar->anchoredPosition());
      addPanel(track, colors.textDark.withAlpha(0.6f), 25, false);
      track.setSiblingIndex(bar->siblingIndex());
    }
  }
  if (Node* bar = engine.findNode("NavigationBar")) {
    recolor(bar, colors.textDark);
    styleLabels(*bar, colors.text);
  }
  recolor(engine.findNode("NaviBgImage"), colors.text.withAlpha(0.18f), 40);
  stylePopup(engine.findNode("RatingPanel"));
  stylePopup(engine.findNode("ProfilePanel"));
  styleRanking(engine.findNode("RankingPanel"));
  if (Node* complete = engine.findNode("TournamentComplete")) styleLabels(*complete, colors.text);
}

// Works from the activity's own node and does nothing when the scene has no activity.
void themeGameScene(const GameScene& scene) {
  const theme::Palette& colors = theme::palette();
  GameActivityManager* activity = scene.activity.get();
  if (!activity) return;
  Node& screen = activity->node();
  if (Node* background = screen.findDirectChild("Background")) gradient(*background);
  if (Node* top = screen.findDirectChild("TopBar")) {
    recolor(top, colors.textDark.withAlpha(0.55f));
    styleLabels(*top, colors.text);
    for (const char* name : {"BackBtn", "DictionaryBtn", "WheelBtn"}) recolor(top->findChild(name), colors.accent, 40);
    // Back and the wheel read better as their icons than as words.
    for (auto [name, icon] : {std::pair{"BackBtn", "icon:back"}, {"WheelBtn", "icon:wheel"}}) {
      Node* button = top->findChild(name);
      if (!button) continue;
      // The word is hidden, not removed, so its node stays in the tree.
      if (Node* text = button->findChild("Text")) text->setActive(false);
      Node& picture = button->createChild("Icon");
      picture.setAnchors({0.5, 0.5});
      picture.setSize({84, 84});
      addPicture(picture, icon);
    }
  }
  for (const char* name : {"LeaveConfirm", "BackgroundRetry", "Dictionary", "BonusLevelStart"}) {
    if (Node* panel = screen.findDirectChild(name)) styleLabels(*panel, colors.text);
  }
  if (Node* complete = screen.findDirectChild("LevelCompletePanel")) {
    // Both completion panels have a child named "Card", so each is looked up directly under its
    // own panel.
    if (Node* card = complete->findDirectChild("Card")) {
      if (auto* image = card->getComponent<ui::Image>()) {
        // Starts from an empty style, so nothing of the card's former shape carries over.
        ui::ShapeStyle style;
        style.cornerRadius = 64;
        style.gradient = true;
        style.gradientTop = colors.backgroundTop;
        style.gradientBottom = colors.backgroundBottom;
        style.shadow = true;
        style.shadowColor = colors.tileShadow;
        image->setShape(style);
      }
      styleLabels(*card, colors.text);
      recolor(card->findChild("NextButton"), colors.positive, 65);
      recolor(card->findChild("X2Button"), colors.accent, 65);
    }
  }
  if (Node* finish = screen.findDirectChild("LeagueCompletePanel")) {
    if (Node* card = finish->findDirectChild("Card")) {
      recolor(card, colors.tile, 64);
      styleLabels(*card, colors.textDark);
      recolor(card->findChild("ClaimBtn"), colors.positive, 65);
      recolor(card->findChild("X2Btn"), colors.accent, 65);
    }
  }
  if (Node* complete = screen.findDirectChild("LevelCompletePanel")) {
    Node* card = complete->findDirectChild("Card");
    Node* list = card ? card->findChild("RankList") : nullptr;
    // Must follow the card's styleLabels call above, which made all its labels light; this turns
    // the ranking's labels dark again. The podium spots are passed one by one, and without a card
    // the entries are all null and skipped.
    watchRows(*complete, {card ? card->findChild("Podium1") : nullptr, card ? card->findChild("Podium2") : nullptr,
                          card ? card->findChild("Podium3") : nullptr, list ? list->findChild("Content") : nullptr,
                          card ? card->findChild("LiftedRow") : nullptr});
  }
}

}  // namespace verbora::scenes
