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
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/StackLayout.h"
#include "wordsearch/BoardTemplates.h"
#include "wordsearch/DissableMousrBtn.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/UpperSpelling.h"

#include <functional>

namespace verbora {

using engine::Node;
using engine::Vec2;

namespace {

constexpr Vec2 kGridSize{1000, 1000};
constexpr Vec2 kRowSize{1000, 200};
constexpr Vec2 kTileSize{90, 100};
constexpr double kStopBand = 160;

// Keeps the board's button subscriptions for as long as the board lives.
class BoardWiring : public engine::Component {
 public:
  engine::SubscriptionSet subscriptions;
};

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

Node& place(Node& parent, const char* name, Vec2 anchor, Vec2 size, Vec2 offset = {}) {
  Node& node = parent.createChild(name);
  node.setAnchors(anchor);
  node.setSize(size);
  node.setAnchoredPosition(offset);
  return node;
}

ui::Label& addLabel(Node& node, const std::string& text, double size) {
  auto& label = node.addComponent<ui::Label>(text);
  label.setFontSize(size);
  label.setBold(true);
  label.setColor(ui::Color::fromHex(0x333333));
  label.setRaycastTarget(false);
  return label;
}

ui::Button& addButton(Node& node, ui::Color color, BoardWiring& wiring, std::function<void()> action) {
  auto& image = node.addComponent<ui::Image>();
  image.setColor(color);
  ui::ShapeStyle shape;
  shape.cornerRadius = 30;
  shape.shadow = true;
  image.setShape(shape);
  auto& button = node.addComponent<ui::Button>();
  button.setPressedScale(0.95);
  wiring.subscriptions += button.onClick().subscribe(std::move(action));
  return button;
}

void addFadeState(ui::Animator& animator, const char* name, double to, bool deactivateAtEnd) {
  ui::AnimatorState state;
  state.duration = 0.3;
  state.sample = [to, deactivateAtEnd](Node& node, double progress) {
    double from = to > 0.5 ? 0.0 : 1.0;
    node.setAlpha(from + (to - from) * progress);
    if (deactivateAtEnd && progress >= 1.0) node.setActive(false);
  };
  animator.addState(name, state);
}

}  // namespace

DefaultBoard buildDefaultBoard(Node& parent, io::Prefs* prefs) {
  DefaultBoard board;
  Node& root = parent.createChild("WordSearchBoard");
  root.stretchToParent();
  board.root = root.handle();
  auto& wiring = root.addComponent<BoardWiring>();

  // The grid with the stop area around it (never under it).
  Node& gridNode = place(root, "Grid", {0.5, 0.42}, kGridSize);
  auto& grid = gridNode.addComponent<ui::GridLayout>();
  grid.setChildAlignment(ui::Alignment::middleCenter());
  grid.setSpacing({6, 6});
  board.grid = gridNode.handle();
  struct Band {
    const char* name;
    Vec2 offset;
    Vec2 size;
  };
  const double w = kGridSize.x, h = kGridSize.y;
  for (const Band& band : {Band{"StopTop", {0, (h + kStopBand) / 2}, {w + 2 * kStopBand, kStopBand}},
                           Band{"StopBottom", {0, -(h + kStopBand) / 2}, {w + 2 * kStopBand, kStopBand}},
                           Band{"StopLeft", {-(w + kStopBand) / 2, 0}, {kStopBand, h}},
                           Band{"StopRight", {(w + kStopBand) / 2, 0}, {kStopBand, h}}}) {
    Node& stop = place(root, band.name, {0.5, 0.42}, band.size, band.offset);
    stop.addComponent<DissableMousrBtn>();
  }

  // The strip above the grid, and the carousel above the strip.
  Node& stripNode = place(root, "Strip", {0.5, 0.74}, {kGridSize.x, kTileSize.y + 20});
  auto& stack = stripNode.addComponent<ui::HorizontalStack>();
  stack.setSpacing(8);
  stack.setChildAlignment(ui::Alignment::middleCenter());

  Node& carousel = place(root, "Carousel", {0.5, 0.84}, kRowSize);
  carousel.setClipsChildren(true);
  Node& content = carousel.createChild("HintParent");
  content.setAnchors({0, 0.5});
  content.setPivot({0, 0.5});
  content.setSize(kRowSize);
  auto& rowsStack = content.addComponent<ui::HorizontalStack>();
  rowsStack.setFitContent(true);
  auto& snap = carousel.addComponent<ui::ScrollSnap>();
  snap.setContent(content);
  board.carousel = carousel.handle();

  auto& game = prefs ? root.addComponent<GameManager>(*prefs) : root.addComponent<GameManager>();
  board.game = game.handleAs<GameManager>();
  auto& strip = stripNode.addComponent<UpperSpelling>();
  strip.SpellingPre = BoardTemplates::tileTemplate(kTileSize);
  strip.GetSpelingGrid = content.handle();
  strip.HintParent = content.handle();
  strip.EffectBoxPosition = carousel.worldPosition();
  strip.board = board.game;
  board.strip = strip.handleAs<UpperSpelling>();

  game.gridLayoutGroup = grid.handleAs<ui::GridLayout>();
  game.WordTemplate = BoardTemplates::cellTemplate();
  game.HintTemplate = BoardTemplates::hintRowTemplate(kRowSize);
  game.HintParent = content.handle();
  game.SimpleScroll = snap.handleAs<ui::ScrollSnap>();
  game.upperSpelling = board.strip;
  for (const Swatch& swatch : kPalette) {
    game.WordColor.push_back(ui::Color::fromHex(swatch.background));
    game.TextColor.push_back(ui::Color::fromHex(swatch.text));
  }
  game.cellTextColor = ui::Color::fromHex(0x333333);

  // Header: words left, coins, the progress bar.
  Node& header = place(root, "Header", {0.5, 0.95}, {1000, 110});
  game.RemainingWord = addLabel(place(header, "RemainingWord", {0.15, 0.5}, {200, 100}), "0", 56)
                           .handleAs<ui::Label>();
  game.Coins = addLabel(place(header, "Coins", {0.85, 0.5}, {240, 100}), "0", 56).handleAs<ui::Label>();
  Node& barNode = place(header, "ProgressBar", {0.5, 0.5}, {420, 24});
  auto& bar = barNode.addComponent<ui::Image>();
  bar.setColor(ui::Color::fromHex(0x009E73));
  bar.setFillMethod(ui::FillMethod::Horizontal);
  bar.setFillAmount(0);
  bar.setRaycastTarget(false);
  game.ProgressBar = bar.handleAs<ui::Image>();

  // Power-ups: a button each, its free count and its price tag.
  GameManager* self = &game;
  auto powerUp = [&](const char* name, double x, ui::Color color, std::function<void()> action,
                     engine::ComponentHandle<ui::Label>* count, engine::NodeHandle* price, const char* cost) {
    Node& button = place(root, name, {x, 0.07}, {200, 150});
    addButton(button, color, wiring, std::move(action));
    addLabel(place(button, "Title", {0.5, 0.6}, {190, 60}), name, 34).setColor(ui::Color::white());
    if (count) *count = addLabel(place(button, "Count", {0.9, 0.9}, {70, 60}), "0", 34).handleAs<ui::Label>();
    Node& tag = place(button, "Price", {0.5, 0.2}, {150, 50});
    addLabel(tag, cost, 32).setColor(ui::Color::white());
    tag.setActive(false);
    *price = tag.handle();
    return button.getComponent<ui::Button>();
  };
  powerUp("Compass", 0.14, ui::Color::fromHex(0x0072B2), [self] { self->CompassOption(); },
          &game.CompassFreePower, &game.CompassCoins, "50");
  powerUp("Lens", 0.38, ui::Color::fromHex(0xCC79A7), [self] { self->Lens(); }, &game.LenceFreePower,
          &game.LenceCoins, "100");
  powerUp("Bullseye", 0.62, ui::Color::fromHex(0xD55E00), [self] { self->BullEye(); },
          &game.BulleyeFreePower, &game.BulleyeCoins, "200");
  ui::Button* skip = powerUp("Skip", 0.86, ui::Color::fromHex(0x999999), [self] { self->SkipLevelObj(); },
                             nullptr, &game.SkipCoins, "300");
  if (skip) {
    skip->setInteractable(false);
    game.SkipLevel = skip->handleAs<ui::Button>();
  }

  // The coins-short prompt.
  Node& prompt = place(root, "NotEnoughCoins", {0.5, 0.5}, {800, 500});
  auto& promptPanel = prompt.addComponent<ui::Image>();
  promptPanel.setColor(ui::Color::white());
  ui::ShapeStyle promptShape;
  promptShape.cornerRadius = 40;
  promptShape.shadow = true;
  promptPanel.setShape(promptShape);
  addLabel(place(prompt, "Title", {0.5, 0.75}, {700, 120}), "Not enough coins", 56);
  Node& watch = place(prompt, "WatchAds", {0.5, 0.4}, {500, 120});
  addButton(watch, ui::Color::fromHex(0x009E73), wiring, [self] { self->WatchAdsCoinsAdd(kDefaultWatchAdsCoins); });
  addLabel(place(watch, "Label", {0.5, 0.5}, {480, 100}), "Watch for 100 coins", 36).setColor(ui::Color::white());
  Node& close = place(prompt, "Close", {0.92, 0.9}, {90, 90});
  addButton(close, ui::Color::fromHex(0xD55E00), wiring, [self] { self->NotEnoughCoisObjClose(); });
  auto& promptAnimator = prompt.addComponent<ui::Animator>();
  addFadeState(promptAnimator, "NotEnoughCoinFadeIn", 1.0, false);
  addFadeState(promptAnimator, "NotEnoughCoinFadeOut", 0.0, true);
  prompt.setActive(false);
  game.NotEnoughCoins = promptAnimator.handleAs<ui::Animator>();
  board.prompt = prompt.handle();

  // Touch trail and finish particles.
  Node& follower = place(root, "TouchFollower", {0, 0}, {10, 10});
  auto& touch = follower.addComponent<ui::ParticleEmitter>();
  ui::ParticleSettings touchSettings;
  touchSettings.emissionRate = 40;
  touchSettings.lifetime = 0.4;
  touchSettings.startSize = 18;
  touchSettings.gravity = {0, 0};
  touch.setSettings(touchSettings);
  touch.setRaycastTarget(false);
  game.TouchParticleSystem.push_back(touch.handleAs<ui::ParticleEmitter>());
  game.TouchFollower = follower.handle();

  Node& finish = place(root, "FinishParticles", {0.5, 0.5}, {100, 100});
  auto& burst = finish.addComponent<ui::ParticleEmitter>();
  ui::ParticleSettings burstSettings;
  burstSettings.burstCount = 120;
  burstSettings.looping = false;
  burstSettings.lifetime = 2.0;
  burst.setSettings(burstSettings);
  burst.setPlayOnEnable(true);
  burst.setRaycastTarget(false);
  finish.setActive(false);
  game.FinishParticles = finish.handle();
  return board;
}

}  // namespace verbora
