#include "crossword/CrosswordPanel.h"

#include "crossword/GameController.h"
#include "crossword/LetterWheel.h"
#include "crossword/PanelCounters.h"
#include "crossword/SelectedLetters.h"
#include "crossword/UILine.h"
#include "crossword/WordBoardGrid.h"
#include "crossword/WordBoardList.h"
#include "engine/core/Node.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Polyline.h"
#include "engine/ui/SceneKit.h"

namespace verbora::Tessarel {
namespace {

using engine::Node;
using engine::Vec2;

// How far the wheel's disc reaches beyond the circle of letters.
constexpr double kWheelMargin = 80.0;

Node& addButton(Node& parent, const CrosswordLook& look, const char* name, Vec2 anchor,
                Vec2 position, const std::string& title, const std::string& price,
                std::function<void()> action) {
  Node& node = ui::place(parent, name, anchor, position, {190, 150});
  ui::addPanel(node, look.button);
  ui::addButton(node, std::move(action));
  ui::addLabel(ui::place(node, "Title", {0.5, 0.62}, {0, 0}, {180, 60}), title, look.buttonTitle);
  if (!price.empty())
    ui::addLabel(ui::place(node, "Price", {0.5, 0.25}, {0, 0}, {180, 50}), price, look.buttonPrice);
  return node;
}

std::vector<ScaleInfo> defaultScaleInfos() {
  // Smaller letters and a wider wheel as the letter count grows.
  return {{3, 1.1, 380},  {4, 1.05, 400}, {5, 1.0, 420},
          {6, 0.95, 440}, {7, 0.9, 450},  {8, 0.85, 460}};
}

}  // namespace

CrosswordPanel buildCrosswordPanel(Node& parent, const CrosswordPanelOptions& options) {
  io::Prefs& prefs = options.prefs ? *options.prefs : io::Prefs::instance();
  const CrosswordLook& look = options.look;
  Node& root = ui::stretch(parent, "CrosswordPanel");

  // Top row: coins on the left, extra words on the right.
  Node& coins = ui::place(root, "Coins", {0.15, 1}, {0, -70}, {260, 100});
  ui::addPanel(coins, look.coinBox);
  auto& coinController = coins.addComponent<CoinController>();
  coinController.coinsText =
      ui::addLabel(ui::place(coins, "Text", {0.5, 0.5}, {0, 0}, {240, 90}), "0", look.counter)
          .handleAs<ui::Label>();

  Node& extra = ui::place(root, "ExtraWords", {0.85, 1}, {0, -70}, {220, 100});
  ui::addPanel(extra, look.extraBox);
  auto& extraWords = extra.addComponent<ExtraWords>();
  extraWords.extraWordsText =
      ui::addLabel(ui::place(extra, "Text", {0.5, 0.5}, {0, 0}, {200, 90}), "0", look.extraCounter)
          .handleAs<ui::Label>();

  // The board area: both views share it; the controller sets up one.
  Node& boardArea = root.createChild("BoardArea");
  boardArea.setAnchors({0, 0.45}, {1, 1});
  boardArea.setOffsetMin({40, 0});
  boardArea.setOffsetMax({-40, -140});
  Node& gridNode = boardArea.createChild("WordBoardGrid");
  gridNode.stretchToParent();
  auto& grid = gridNode.addComponent<WordBoardGrid>();
  Node& listNode = boardArea.createChild("WordBoardList");
  listNode.stretchToParent();
  auto& list = listNode.addComponent<WordBoardList>();
  auto curve = [](double t) { return engine::evaluateEase(engine::Ease::OutBack, t); };
  grid.animationCurve = curve;
  list.animationCurve = curve;
  // The list shows more, smaller cells than the grid.
  const WordBoardCell::Look listCell{look.listCellSize, look.listLetterSize, look.listCoinSize};
  list.wordBoardCellTemplate = [listCell](Node& at) -> Node& {
    return WordBoardCell::createDefault(at, listCell);
  };

  // The strip of selected letters.
  Node& strip = ui::place(root, "SelectedLetters", {0.5, 0.41}, {0, 0}, {640, 110});
  strip.setAlpha(0.0);
  auto& stripBackground = ui::addPanel(strip, look.strip);
  auto& selected = strip.addComponent<SelectedLetters>();
  selected.container = strip.handle();
  selected.backgroundImage = stripBackground.handleAs<ui::Image>();
  Node& stripText = ui::place(strip, "Text", {0.5, 0.5}, {0, 0}, {620, 100});
  selected.selectedLettersText = ui::addLabel(stripText, "", look.stripText).handleAs<ui::Label>();

  // The wheel, its disc and its line. The letters sit on the area's circle,
  // so the disc reaches a margin beyond it; letters are drawn above both.
  Node& wheelNode = ui::place(root, "LetterWheel", {0.5, 0.2}, {0, 0}, {420, 420});
  ui::addPanel(
      ui::stretch(wheelNode, "Disc", {-kWheelMargin, -kWheelMargin, -kWheelMargin, -kWheelMargin}),
      look.disc);
  Node& lineNode = wheelNode.createChild("Line");
  lineNode.stretchToParent();
  auto& polyline = lineNode.addComponent<ui::Polyline>();
  polyline.setRaycastTarget(false);
  auto& line = lineNode.addComponent<UILine>();
  line.thickness = 26;
  auto& wheel = wheelNode.addComponent<LetterWheel>();
  wheel.uiLine = line.handleAs<UILine>();
  wheel.selectThreshold = 75;
  wheel.lineFollowsFinger = true;
  wheel.normalTextColor = look.ink;
  wheel.selectedTextColor = ui::Color::white();
  wheel.scaleInfos = defaultScaleInfos();

  // The targeted-hint overlay covers the wheel while the player picks a cell.
  Node& overlay = root.createChild("HintSelectOverlay");
  overlay.setAnchors({0, 0}, {1, 0.44});
  overlay.addComponent<ui::Image>().setColor(ui::Color{0, 0, 0, 0.45f});
  // The instruction sits in the band between the wheel's disc and the
  // overlay's top edge, so it never lies over the letters it dims.
  ui::addLabel(ui::place(overlay, "Text", {0.5, 1}, {0, -52}, {900, 84}),
               "Tap a cell to reveal its letter", look.overlayText)
      .setShrinkToFit(true, 24);
  overlay.setActive(false);

  auto& controllerRef = root.addComponent<GameController>(prefs);
  GameController* controller = &controllerRef;
  controller->wordBoardGrid = grid.handleAs<WordBoardGrid>();
  controller->wordBoardList = list.handleAs<WordBoardList>();
  controller->letterWheel = wheel.handleAs<LetterWheel>();
  controller->selectedLetters = selected.handleAs<SelectedLetters>();
  controller->extraWords = extraWords.handleAs<ExtraWords>();
  controller->host = options.host;

  // Buttons: hints on the left of the wheel, targeted hint and scramble on
  // the right; made after the overlay so they stay usable above it.
  auto handle = controller->handleAs<GameController>();
  auto onController = [handle](void (GameController::*method)()) {
    return [handle, method] {
      if (GameController* c = handle.get()) (c->*method)();
    };
  };
  addButton(root, look, "HintButton", {0.12, 0.08}, {0, 0}, "Hint",
            std::to_string(controller->coinCostPerHint), onController(&GameController::ShowHint));
  addButton(root, look, "MultiHintButton", {0.12, 0.2}, {0, 0}, "Hint x5",
            std::to_string(controller->coinCostPerMultiHint),
            onController(&GameController::ShowMultiHint));
  Node& targetButton = addButton(root, look, "TargetHintButton", {0.88, 0.2}, {0, 0}, "Target",
                                 std::to_string(controller->coinCostPerTargetHint),
                                 onController(&GameController::TogglePlayerSelectingHint));
  auto wheelHandle = wheel.handleAs<LetterWheel>();
  addButton(root, look, "ScrambleButton", {0.88, 0.08}, {0, 0}, "Shuffle", "", [wheelHandle] {
    if (LetterWheel* w = wheelHandle.get()) w->Scramble();
  });

  auto& uiController = targetButton.addComponent<UIController>();
  uiController.hintSelectIcon = targetButton.getComponent<ui::Image>()->handleAs<ui::Image>();
  uiController.hintSelectIconNormalColor = look.button.color;
  uiController.hintSelectIconActiveColor = look.targetActive;
  uiController.hintSelectOverlay = overlay.handle();

  std::string error;
  if (!loadCatalogue(options.catalogueFolder, controller->packInfos, &error)) {
    io::logError("crossword", "cannot read the crossword catalogue", {{"error", error}});
  }
  if (!readTextFile(options.wordListFile, controller->wordFile)) {
    io::logError("crossword", "cannot read the extra-word list",
                 {{"file", options.wordListFile.string()}});
  }
  return {root.handle(), handle};
}

}  // namespace verbora::Tessarel
