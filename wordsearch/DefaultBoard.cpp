/*
 * Builds the whole board tree in one pass and wires its parts together by handles. Parts come
 * before whatever points at them: the grid and carousel first, then the game on the root, then the
 * strip, which is given the game and is handed back to it. The header, power-ups, prompt and
 * particles follow, each storing its handle in the game as it is made. Colours and shapes come
 * from the look, and several of its pieces are optional. The prompt and the finish burst are left
 * inactive until something switches them on.
 */
#include "wordsearch/DefaultBoard.h"

#include "engine/core/Node.h"
#include "engine/core/NodeTweens.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/SceneKit.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/StackLayout.h"
#include "wordsearch/BoardTemplates.h"
#include "wordsearch/CarouselDots.h"
#include "wordsearch/DissableMousrBtn.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/UpperSpelling.h"

#include <functional>

namespace verbora {

using engine::Node;
using engine::Vec2;

namespace {

constexpr Vec2 kGridSize{1000, 1000};
// One size for the carousel window, its content node and the hint row template, so that a row
// fills the window exactly.
constexpr Vec2 kRowSize{1000, 200};
constexpr double kStripHeight = 120;  // a 100-unit tile with room to spare
constexpr double kStopBand = 160;

// Found-word colours that stay apart for colour-blind players, each with a
// letter colour that reads on it.
struct Swatch {
  std::uint32_t background;
  std::uint32_t text;
};
constexpr Swatch kPalette[] = {
    {0xE69F00, 0xFFFFFF}, {0x56B4E9, 0xFFFFFF}, {0x009E73, 0xFFFFFF}, {0xF0E442, 0x333333},
    {0x0072B2, 0xFFFFFF}, {0xD55E00, 0xFFFFFF}, {0xCC79A7, 0xFFFFFF}, {0x882255, 0xFFFFFF},
    {0x44AA99, 0xFFFFFF}, {0x332288, 0xFFFFFF}, {0x999933, 0xFFFFFF}, {0x117733, 0xFFFFFF},
};

ui::Button& addButton(Node& node, ui::Color color, const ui::ShapeStyle& shape,
                      std::function<void()> action) {
  ui::addPanel(node, {.color = color, .shape = shape, .raycastTarget = true});
  return ui::addButton(node, std::move(action));
}

// The start value is derived from the target, not read from the node, so each fade runs the full
// range: a target of 1 starts at 0, and a target of 0 starts at 1. The state changes alpha and can
// switch the node off, but it does not switch the node on; that has to happen before a fade in can
// be seen.
void addFadeState(ui::Animator& animator, const char* name, double to, bool deactivateAtEnd) {
  ui::AnimatorState state;
  state.duration = 0.3;
  state.sample = [to, deactivateAtEnd](Node& node, double progress) {
    // Fading out at progress 0.25 gives 1 + (0 - 1) * 0.25 = 0.75. The node is switched off only
    // once progress reaches 1, so the fade stays visible to its end.
    double from = to > 0.5 ? 0.0 : 1.0;
    node.setAlpha(from + (to - from) * progress);
    if (deactivateAtEnd && progress >= 1.0) node.setActive(false);
  };
  animator.addState(name, state);
}

}  // namespace

BoardLook::BoardLook() {
  // Appends both halves of a palette entry in the same step, so one index picks a background and
  // the letter colour that reads on it. Keep the two lists in step when adding colours.
  for (const Swatch& swatch : kPalette) {
    wordColors.push_back(ui::Color::fromHex(swatch.background));
    wordTextColors.push_back(ui::Color::fromHex(swatch.text));
  }
}

DefaultBoard buildDefaultBoard(Node& parent, io::Prefs* prefs) {
  return buildDefaultBoard(parent, BoardLook{}, prefs);
}

DefaultBoard buildDefaultBoard(Node& parent, const BoardLook& look, io::Prefs* prefs) {
  DefaultBoard board;
  Node& root = ui::stretch(parent, "WordSearchBoard");
  board.root = root.handle();

  // Behind everything: the panel under the grid and the strip's base.
  if (look.gridPanel)
    ui::addPanel(ui::place(root, "BoardPanel", {0.5, 0.42}, {}, look.gridPanelSize),
                 *look.gridPanel);
  if (look.stripBase)
    ui::addPanel(ui::place(root, "StripBase", {0.5, 0.74}, {}, {1000, 128}), *look.stripBase);

  // The grid with the stop area around it (never under it).
  Node& gridNode = ui::place(root, "Grid", {0.5, 0.42}, {}, kGridSize);
  auto& grid = gridNode.addComponent<ui::GridLayout>();
  grid.setChildAlignment(ui::Alignment::middleCenter());
  grid.setSpacing({6, 6});
  board.grid = gridNode.handle();
  struct Band {
    const char* name;
    Vec2 offset;
    Vec2 size;
  };
  // The bands touch the grid's edges without overlapping it. The top one is centred at (1000 +
  // 160) / 2 = 580 and covers 500 to 660 above the grid's centre. The top and bottom bands are
  // 1000 + 2 * 160 = 1320 wide, so they also close the corners that the side bands leave open.
  const double w = kGridSize.x, h = kGridSize.y;
  for (const Band& band :
       {Band{"StopTop", {0, (h + kStopBand) / 2}, {w + 2 * kStopBand, kStopBand}},
        Band{"StopBottom", {0, -(h + kStopBand) / 2}, {w + 2 * kStopBand, kStopBand}},
        Band{"StopLeft", {-(w + kStopBand) / 2, 0}, {kStopBand, h}},
        Band{"StopRight", {(w + kStopBand) / 2, 0}, {kStopBand, h}}}) {
    Node& stop = ui::place(root, band.name, {0.5, 0.42}, band.offset, band.size);
    // The game component does not exist yet at this point, so the band's board handle stays empty
    // and the band looks up the shared instance when the pointer enters.
    stop.addComponent<DissableMousrBtn>();
  }

  // The strip above the grid, and the carousel above the strip.
  Node& stripNode = ui::place(root, "Strip", {0.5, 0.74}, {}, {kGridSize.x, kStripHeight});
  auto& stack = stripNode.addComponent<ui::HorizontalStack>();
  stack.setSpacing(8);
  stack.setChildAlignment(ui::Alignment::middleCenter());

  Node& carousel = ui::place(root, "Carousel", {0.5, 0.84}, {}, kRowSize);
  // Rows beside the current one lie outside the window and must be cut off.
  carousel.setClipsChildren(true);
  Node& content = carousel.createChild("HintParent");
  // Anchor and pivot both sit at the left edge, so when the stack widens the content to fit more
  // rows it grows to the right and the first row keeps its place.
  content.setAnchors({0, 0.5});
  content.setPivot({0, 0.5});
  content.setSize(kRowSize);
  auto& rowsStack = content.addComponent<ui::HorizontalStack>();
  rowsStack.setFitContent(true);
  auto& snap = carousel.addComponent<ui::ScrollSnap>();
  snap.setContent(content);
  board.carousel = carousel.handle();
  // The page dots in the gap under the carousel: the clue panel can be swiped.
  Node& dots = ui::place(root, "PageDots", {0.5, 0.84}, {0, -kRowSize.y / 2 - 6}, {kRowSize.x, 24});
  // The row's centre lies at -200 / 2 - 6 = -106. Being 24 high, it reaches from 6 units above the
  // carousel's lower edge to 18 below it.
  auto& pager = dots.addComponent<CarouselDots>();
  pager.carousel = snap.handleAs<ui::ScrollSnap>();
  pager.look = look.pageDots;

  auto& game = prefs ? root.addComponent<GameManager>(*prefs) : root.addComponent<GameManager>();
  board.game = game.handleAs<GameManager>();
  auto& strip = stripNode.addComponent<UpperSpelling>();
  strip.SpellingPre = BoardTemplates::tileTemplate(look.tileSize, look.tile);
  // Both handles name the content node that the game also receives as HintParent, so strip and
  // game work on the same rows.
  strip.GetSpelingGrid = content.handle();
  strip.HintParent = content.handle();
  // This position is taken once, while building. Code that moves the carousel later has to set it
  // again.
  strip.EffectBoxPosition = carousel.worldPosition();
  strip.board = board.game;
  board.strip = strip.handleAs<UpperSpelling>();

  game.gridLayoutGroup = grid.handleAs<ui::GridLayout>();
  // Only the templates are handed over here; no cell or hint row is built in this function.
  game.WordTemplate = BoardTemplates::cellTemplate(look.cell);
  game.HintTemplate = BoardTemplates::hintRowTemplate(kRowSize, look.hintRow);
  game.HintParent = content.handle();
  game.SimpleScroll = snap.handleAs<ui::ScrollSnap>();
  game.upperSpelling = board.strip;
  game.WordColor = look.wordColors;
  game.TextColor = look.wordTextColors;
  game.cellTextColor = look.cellText;

  // Header: words left, coins, the progress bar, each on its optional pill.
  Node& header = ui::place(root, "Header", {0.5, 0.95}, {}, {1000, 110});
  if (look.headerPill)
    ui::addPanel(ui::place(header, "WordsPill", {0.15, 0.5}, {}, {200, 96}), *look.headerPill);
  game.RemainingWord = ui::addLabel(ui::place(header, "RemainingWord", {0.15, 0.5}, {}, {200, 100}),
                                    "0", look.headerText)
                           .handleAs<ui::Label>();
  // Stays zero without a pill, which leaves the number centred on its place. With a pill the
  // number moves 30 units right to make room for the icon, even if no picture is set.
  Vec2 coinsOffset{};
  if (look.headerPill) {
    Node& pill = ui::place(header, "CoinPill", {0.85, 0.5}, {}, {260, 96});
    ui::addPanel(pill, *look.headerPill);
    // The icon is placed from the pill's lower left corner: centred at 48 and 76 wide, it spans 10
    // to 86, which leaves a margin of 10 above and below in the 96-unit pill.
    if (!look.coinPicture.empty())
      ui::addPicture(ui::place(pill, "CoinIcon", {0, 0}, {48, 48}, {76, 76}), look.coinPicture);
    coinsOffset = {30, 0};
  }
  game.Coins = ui::addLabel(ui::place(header, "Coins", {0.85, 0.5}, coinsOffset, {240, 100}), "0",
                            look.headerText)
                   .handleAs<ui::Label>();
  if (look.progressTrack)
    ui::addPanel(ui::place(header, "ProgressTrack", {0.5, 0.5}, {}, {440, 36}),
                 *look.progressTrack);
  auto& bar = ui::addPanel(ui::place(header, "ProgressBar", {0.5, 0.5}, {}, look.progressBarSize),
                           look.progressBar);
  bar.setFillMethod(ui::FillMethod::Horizontal);
  // The bar starts empty, so at first only the track behind it is seen.
  bar.setFillAmount(0);
  game.ProgressBar = bar.handleAs<ui::Image>();

  // Power-ups: a button each (its picture, or its title), its free count and
  // its price tag.
  GameManager* self = &game;
  // Builds one power-up and writes its handles straight into the game's fields. The name serves as
  // the node name and, when there is no picture, as the visible title. A null count leaves out the
  // badge and the number, as for Skip, but price is written without a check and must not be null.
  auto powerUp = [&](const char* name, double x, const PowerUpLook& face,
                     std::function<void()> action, engine::ComponentHandle<ui::Label>* count,
                     engine::NodeHandle* price, const char* cost) {
    Node& button = ui::place(root, name, {x, 0.07}, {}, {200, 150});
    ui::Button& clicks = addButton(button, face.color, look.powerUpShape, std::move(action));
    if (face.picture.empty()) {
      ui::addLabel(ui::place(button, "Title", {0.5, 0.6}, {}, {190, 60}), name, look.powerUpTitle);
    } else {
      ui::addPicture(ui::place(button, "Icon", {0.5, 0.58}, {}, {84, 84}), face.picture);
    }
    if (count) {
      if (look.countBadge)
        ui::addPanel(ui::place(button, "CountBadge", {0.9, 0.9}, {}, {64, 64}), *look.countBadge);
      *count =
          ui::addLabel(ui::place(button, "Count", {0.9, 0.9}, {}, {70, 60}), "0", look.powerUpCount)
              .handleAs<ui::Label>();
    }
    Node& tag = ui::place(button, "Price", {0.5, look.priceHeight}, {}, {150, 50});
    // The cost is label text and nothing more. Nothing here ties it to the amount the game takes,
    // so the two have to be changed together.
    ui::addLabel(tag, cost, look.powerUpPrice);
    // Price tags start hidden; the game gets the handle with which to show them.
    tag.setActive(false);
    *price = tag.handle();
    return &clicks;
  };
  powerUp(
      "Compass", 0.14, look.compass, [self] { self->CompassOption(); }, &game.CompassFreePower,
      &game.CompassCoins, "50");
  powerUp(
      "Lens", 0.38, look.lens, [self] { self->Lens(); }, &game.LenceFreePower, &game.LenceCoins,
      "100");
  powerUp(
      "Bullseye", 0.62, look.bullseye, [self] { self->BullEye(); }, &game.BulleyeFreePower,
      &game.BulleyeCoins, "200");
  ui::Button* skip = powerUp(
      "Skip", 0.86, look.skip, [self] { self->SkipLevelObj(); }, nullptr, &game.SkipCoins, "300");
  // Skip starts locked, unlike the other three, and the game receives the button itself so that it
  // can be unlocked.
  skip->setInteractable(false);
  game.SkipLevel = skip->handleAs<ui::Button>();

  // The coins-short prompt.
  const ui::ShapeStyle buttonShape{.cornerRadius = 30, .shadow = true};
  Node& prompt = ui::place(root, "NotEnoughCoins", {0.5, 0.5}, {}, {800, 500});
  auto& promptPanel = prompt.addComponent<ui::Image>();
  promptPanel.setColor(ui::Color::white());
  promptPanel.setShape({.cornerRadius = 40, .shadow = true});
  const ui::TextLook promptText{.size = 56, .color = ui::Color::fromHex(0x333333)};
  ui::addLabel(ui::place(prompt, "Title", {0.5, 0.75}, {}, {700, 120}), "Not enough coins",
               promptText);
  Node& watch = ui::place(prompt, "WatchAds", {0.5, 0.4}, {}, {500, 120});
  addButton(watch, ui::Color::fromHex(0x009E73), buttonShape,
            [self] { self->WatchAdsCoinsAdd(kDefaultWatchAdsCoins); });
  // The amount is spelled out in this text while the button grants kDefaultWatchAdsCoins, so
  // changing the constant means changing the label too.
  ui::addLabel(ui::place(watch, "Label", {0.5, 0.5}, {}, {480, 100}), "Watch for 100 coins",
               ui::TextLook{.size = 36, .color = ui::Color::white()});
  Node& close = ui::place(prompt, "Close", {0.92, 0.9}, {}, {90, 90});
  addButton(close, ui::Color::fromHex(0xD55E00), buttonShape,
            [self] { self->NotEnoughCoisObjClose(); });
  auto& promptAnimator = prompt.addComponent<ui::Animator>();
  addFadeState(promptAnimator, "NotEnoughCoinFadeIn", 1.0, false);
  addFadeState(promptAnimator, "NotEnoughCoinFadeOut", 0.0, true);
  // The prompt waits inactive, and its fade-out state returns it to that condition. The game holds
  // the animator rather than the node.
  prompt.setActive(false);
  game.NotEnoughCoins = promptAnimator.handleAs<ui::Animator>();
  board.prompt = prompt.handle();

  // Touch trail and finish particles.
  Node& follower = ui::place(root, "TouchFollower", {0, 0}, {}, {10, 10});
  auto& touch = follower.addComponent<ui::ParticleEmitter>();
  ui::ParticleSettings touchSettings;
  // At 40 particles a second living 0.4 seconds, about 16 are alive at a time.
  touchSettings.emissionRate = 40;
  touchSettings.lifetime = 0.4;
  touchSettings.startSize = 18;
  touchSettings.gravity = {0, 0};
  touch.setSettings(touchSettings);
  // The emitter follows the touch, so as a raycast target it could catch the pointer events meant
  // for the cells beneath.
  touch.setRaycastTarget(false);
  game.TouchParticleSystem.push_back(touch.handleAs<ui::ParticleEmitter>());
  game.TouchFollower = follower.handle();

  Node& finish = ui::place(root, "FinishParticles", {0.5, 0.5}, {}, {100, 100});
  auto& burst = finish.addComponent<ui::ParticleEmitter>();
  ui::ParticleSettings burstSettings;
  burstSettings.burstCount = 120;
  burstSettings.looping = false;
  burstSettings.lifetime = 2.0;
  burst.setSettings(burstSettings);
  // Activating the node is what fires the single burst of 120 particles. To play it again the node
  // must be switched off and on.
  burst.setPlayOnEnable(true);
  burst.setRaycastTarget(false);
  finish.setActive(false);
  game.FinishParticles = finish.handle();
  return board;
}

}  // namespace verbora
