/*
 * Builds the in-match player cards and the result panel, and hands their nodes, labels and images
 * to the components that drive them. Both builders put the component on its node first and then
 * fill its fields while creating children. Card and row order matters, since the components
 * address them by index. Callbacks go through a handle, so they do nothing once the result
 * component is gone.
 */
#include "online/OnlineGameScreens.h"

#include "online/OnlineGameProgress.h"
#include "online/OnlineLevelComplete.h"
#include "online/RemoteGamePlayer.h"

#include <string>

namespace verbora {

namespace {

using engine::Node;

engine::ComponentHandle<ui::Label> label(Node& parent, const std::string& name, engine::Vec2 anchor,
                                         engine::Vec2 at, engine::Vec2 size,
                                         const std::string& text, const ui::TextLook& look) {
  return ui::addLabel(ui::place(parent, name, anchor, at, size), text, look).handleAs<ui::Label>();
}

Node& button(Node& parent, const char* name, engine::Vec2 at, const std::string& text,
             const ui::PanelLook& face, const ui::TextLook& look, std::function<void()> onClick) {
  Node& node = ui::place(parent, name, {0.5, 0}, at, {340, 120});
  ui::addPanel(node, face);
  ui::addLabel(ui::stretch(node, "Text"), text, look);
  ui::addButton(node, std::move(onClick));
  return node;
}

}  // namespace

OnlineGameProgress& buildOnlineProgress(engine::Node& panel, const OnlineGameLook& look) {
  auto& progress = panel.addComponent<OnlineGameProgress>();
  // A panel that has no width yet falls back to 900, so the cards do not collapse.
  const double width = panel.size().x > 0 ? panel.size().x : 900;
  // Each card gives up 10 units for spacing: a width of 900 yields cards 215 wide at a pitch of
  // 225.
  const double cardWidth = width / 4 - 10;
  ui::addPanel(ui::place(panel, "CardStrip", {0.5, 0.5}, {0, 0}, {width + 100, 130}), look.strip);
  for (int i = 0; i < 4; ++i) {
    // Anchored to the panel's left edge, so x is the card's centre: for width 900 the centres are
    // 112.5, 337.5, 562.5 and 787.5, with 5 units free at both ends.
    Node& node = ui::place(panel, "PlayerCard" + std::to_string(i + 1), {0, 0.5},
                           {cardWidth / 2 + i * (cardWidth + 10) + 5, 0}, {cardWidth, 100});
    auto& bg = ui::addPanel(node, look.emptyCard);
    auto& card = node.addComponent<RemoteGamePlayer>();
    card.bg = bg.handleAs<ui::Image>();
    card.defaultImg = look.emptyCard.color;
    card.bgImages = look.cardColors;
    card.playerName =
        label(node, "Name", {0.5, 1}, {0, -28}, {cardWidth - 10, 44}, "", look.cardText);
    // Occupies the name's rectangle, so the tag takes the place of the name instead of standing
    // beside it.
    Node& you = ui::place(node, "YouTag", {0.5, 1}, {0, -28}, {cardWidth - 10, 44});
    ui::addLabel(you, "You", look.cardText);
    card.youTag = you.handle();
    Node& left = ui::place(node, "Left", {0.5, 0.5}, {0, 0}, {cardWidth - 10, 60});
    ui::addLabel(left, "---", look.cardText);
    card.leftPlayerImg = left.handle();
    Node& track = ui::place(node, "Track", {0.5, 0}, {0, 26}, {cardWidth - 30, 22});
    ui::addPanel(track, look.barTrack);
    auto& bar = ui::addPanel(ui::stretch(track, "Bar"), look.bar);
    bar.setFillMethod(ui::FillMethod::Horizontal);
    bar.setFillAmount(0);
    card.progressBar = bar.handleAs<ui::Image>();
    card.progressContainer = track.handle();
    // Must follow the assignments above, so that clear() finds the card's parts when it puts the
    // card into its empty state.
    card.clear();
    // Push order is the index by which setupPlayers matches cards to the roster.
    progress.cards.push_back(card.handleAs<RemoteGamePlayer>());
  }
  return progress;
}

OnlineLevelComplete& buildOnlineResultPanel(engine::Node& parent, const OnlineGameLook& look) {
  // The component stays on an always-active holder: its listeners must hear
  // the whole match while the backdrop is hidden.
  Node& holder = ui::stretch(parent, "OnlineLevelComplete");
  auto& result = holder.addComponent<OnlineLevelComplete>();
  Node& dim = ui::stretch(holder, "OnlineResultBackdrop");
  ui::addPanel(dim, look.dim);
  auto self = result.handleAs<OnlineLevelComplete>();
  // The box and all its contents hang under this backdrop, so hiding this one node hides the whole
  // panel while the holder stays active.
  result.bg = dim.handle();
  Node& box = ui::place(dim, "WinPanel", {0.5, 0.5}, {0, 0}, {940, 1300});
  ui::addPanel(box, look.box);
  result.winPanelObj = box.handle();
  // Win and loss headers share one rectangle; onShowGameFinish hides both and then shows one.
  Node& win = ui::place(box, "WinHeader", {0.5, 1}, {0, -110}, {860, 120});
  ui::addLabel(win, "You Won!", look.winTitle);
  result.winHeader = win.handle();
  Node& loss = ui::place(box, "LossHeader", {0.5, 1}, {0, -110}, {860, 120});
  ui::addLabel(loss, "You Lost", look.lossTitle);
  result.lossHeader = loss.handle();
  result.winPriceTxt = label(box, "Prize", {0.5, 1}, {-100, -230}, {300, 80}, "+0", look.body);
  result.headerCoinTxt = label(box, "Coins", {0.5, 1}, {150, -230}, {300, 80}, "0", look.body);
  for (int i = 0; i < OnlineLevelComplete::kRows; ++i) {
    // Rows are 150 high at a pitch of 170, leaving 20 between them: row 0 is at -380, row 1 at
    // -550.
    Node& row =
        ui::place(box, "Row" + std::to_string(i + 1), {0.5, 1}, {0, -380.0 - 170 * i}, {840, 150});
    ui::addPanel(row, look.row);
    // The rank is fixed when the row is built, which works because the component fills rows in
    // ranked order from the top.
    label(row, "Rank", {0, 0.5}, {60, 0}, {80, 100}, std::to_string(i + 1), look.body);
    Node& avatar = ui::place(row, "Avatar", {0, 0.5}, {170, 0}, {110, 110});
    result.avatars[i] = ui::addPicture(avatar, "avatar_1").handleAs<ui::Image>();
    result.playerNames[i] = label(row, "Name", {0.5, 0.5}, {40, 10}, {420, 70}, "", look.body);
    Node& you = ui::place(row, "YouTag", {1, 0.5}, {-90, 30}, {150, 50});
    ui::addLabel(you, "You", look.tag);
    result.youTags[i] = you.handle();
    // Sits below the You tag, offset -30 against 30 at a height of 50, so both can be shown in one
    // row.
    Node& left = ui::place(row, "LeftGame", {1, 0.5}, {-90, -30}, {150, 50});
    ui::addLabel(left, "Left", look.tag);
    result.leftGameImg[i] = left.handle();
    result.rowNodes[i] = row.handle();
  }
  // Play Again at -190 and Home at 190 must stay mirrored: showPlayAgain works out Home's position
  // by negating this x.
  result.playAgain =
      button(box, "PlayAgainBtn", {-190, 110}, "Play Again", look.button, look.buttonText, [self] {
        if (OnlineLevelComplete* r = self.get()) r->onPlayAgainBtn();
      }).handle();
  result.homeBtn =
      button(box, "OnlineHomeBtn", {190, 110}, "Home", look.secondaryButton, look.buttonText,
             [self] {
               if (OnlineLevelComplete* r = self.get()) r->onHomeBtn();
             })
          .handle();
  return result;
}

}  // namespace verbora
