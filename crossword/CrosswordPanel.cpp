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

namespace verbora::Tessarel {
namespace {

using engine::Node;
using engine::Vec2;

const ui::Color kInk = ui::Color::fromHex(0x3A3F58);
const ui::Color kButtonColour = ui::Color::fromHex(0x5B7CFA);
// How far the wheel's disc reaches beyond the circle of letters.
constexpr double kWheelMargin = 80.0;

// Keeps the buttons' click subscriptions for the panel's life.
class PanelWiring : public engine::Component {
 public:
  engine::SubscriptionSet subscriptions;

 protected:
  void awake() override { setFrameCalls(FrameCalls::None); }
  void onDestroy() override { subscriptions.reset(); }
};

Node& place(Node& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
  Node& node = parent.createChild(name);
  node.setAnchors(anchor);
  node.setAnchoredPosition(position);
  node.setSize(size);
  return node;
}

ui::Label& addLabel(Node& node, const std::string& text, double fontSize, ui::Color colour = kInk) {
  auto& label = node.addComponent<ui::Label>(text);
  label.setFontSize(fontSize);
  label.setBold(true);
  label.setColor(colour);
  label.setRaycastTarget(false);
  return label;
}

Node& addButton(Node& parent, PanelWiring& wiring, const char* name, Vec2 anchor, Vec2 position,
                const std::string& title, const std::string& price, std::function<void()> action) {
  Node& node = place(parent, name, anchor, position, {190, 150});
  auto& image = node.addComponent<ui::Image>();
  image.setColor(kButtonColour);
  image.setShape({.cornerRadius = 36, .shadow = true});
  auto& button = node.addComponent<ui::Button>();
  button.setPressedScale(0.95);
  wiring.subscriptions += button.onClick().subscribe(std::move(action));
  Node& text = place(node, "Title", {0.5, 0.62}, {0, 0}, {180, 60});
  addLabel(text, title, 36, ui::Color::white());
  if (!price.empty()) {
    Node& cost = place(node, "Price", {0.5, 0.25}, {0, 0}, {180, 50});
    addLabel(cost, price, 30, ui::Color{1, 1, 1, 0.85f});
  }
  return node;
}

std::vector<ScaleInfo> defaultScaleInfos() {
  // Smaller letters and a wider wheel as the letter count grows.
  return {{3, 1.1, 380}, {4, 1.05, 400}, {5, 1.0, 420}, {6, 0.95, 440}, {7, 0.9, 450}, {8, 0.85, 460}};
}

}  // namespace

CrosswordPanel buildCrosswordPanel(Node& parent, const CrosswordPanelOptions& options) {
  io::Prefs& prefs = options.prefs ? *options.prefs : io::Prefs::instance();
  Node& root = parent.createChild("CrosswordPanel");
  root.stretchToParent();
  auto& wiring = root.addComponent<PanelWiring>();

  // Top row: coins on the left, extra words on the right.
  Node& coins = place(root, "Coins", {0.15, 1}, {0, -70}, {260, 100});
  auto& coinBox = coins.addComponent<ui::Image>();
  coinBox.setColor(ui::Color{1, 1, 1, 0.85f});
  coinBox.setShape({.cornerRadius = 50});
  auto& coinController = coins.addComponent<CoinController>();
  coinController.coinsText = addLabel(place(coins, "Text", {0.5, 0.5}, {0, 0}, {240, 90}), "0", 44)
                                 .handleAs<ui::Label>();

  Node& extra = place(root, "ExtraWords", {0.85, 1}, {0, -70}, {220, 100});
  auto& extraBox = extra.addComponent<ui::Image>();
  extraBox.setColor(ui::Color::fromHex(0xFFB547));
  extraBox.setShape({.cornerRadius = 50});
  auto& extraWords = extra.addComponent<ExtraWords>();
  extraWords.extraWordsText =
      addLabel(place(extra, "Text", {0.5, 0.5}, {0, 0}, {200, 90}), "0", 44, ui::Color::white()).handleAs<ui::Label>();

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
  list.wordBoardCellTemplate = [](Node& at) -> Node& {
    Node& cell = WordBoardCell::createDefault(at);
    cell.setSize({110, 110});
    if (Node* letter = cell.findChild("Letter")) letter->getComponent<ui::Label>()->setFontSize(66);
    if (Node* coin = cell.findChild("Coin")) coin->setSize({36, 36});
    return cell;
  };

  // The strip of selected letters.
  Node& strip = place(root, "SelectedLetters", {0.5, 0.41}, {0, 0}, {640, 110});
  strip.setAlpha(0.0);
  auto& stripBackground = strip.addComponent<ui::Image>();
  stripBackground.setShape({.cornerRadius = 55});
  stripBackground.setRaycastTarget(false);
  auto& selected = strip.addComponent<SelectedLetters>();
  selected.container = strip.handle();
  selected.backgroundImage = stripBackground.handleAs<ui::Image>();
  Node& stripText = place(strip, "Text", {0.5, 0.5}, {0, 0}, {620, 100});
  selected.selectedLettersText = addLabel(stripText, "", 64, ui::Color::white()).handleAs<ui::Label>();

  // The wheel, its disc and its line. The letters sit on the area's circle,
  // so the disc reaches a margin beyond it; letters are drawn above both.
  Node& wheelNode = place(root, "LetterWheel", {0.5, 0.2}, {0, 0}, {420, 420});
  Node& discNode = wheelNode.createChild("Disc");
  discNode.stretchToParent({-kWheelMargin, -kWheelMargin, -kWheelMargin, -kWheelMargin});
  auto& disc = discNode.addComponent<ui::Image>();
  disc.setColor(ui::Color{1, 1, 1, 0.75f});
  disc.setShape({.cornerRadius = 400, .shadow = true});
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
  wheel.normalTextColor = kInk;
  wheel.selectedTextColor = ui::Color::white();
  wheel.scaleInfos = defaultScaleInfos();

  // The targeted-hint overlay covers the wheel while the player picks a cell.
  Node& overlay = root.createChild("HintSelectOverlay");
  overlay.setAnchors({0, 0}, {1, 0.44});
  overlay.addComponent<ui::Image>().setColor(ui::Color{0, 0, 0, 0.45f});
  addLabel(place(overlay, "Text", {0.5, 0.55}, {0, 0}, {900, 120}), "Tap a cell to reveal its letter", 48,
           ui::Color::white());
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
  addButton(root, wiring, "HintButton", {0.12, 0.08}, {0, 0}, "Hint", std::to_string(controller->coinCostPerHint),
            onController(&GameController::ShowHint));
  addButton(root, wiring, "MultiHintButton", {0.12, 0.2}, {0, 0}, "Hint x5",
            std::to_string(controller->coinCostPerMultiHint), onController(&GameController::ShowMultiHint));
  Node& targetButton = addButton(root, wiring, "TargetHintButton", {0.88, 0.2}, {0, 0}, "Target",
                                 std::to_string(controller->coinCostPerTargetHint),
                                 onController(&GameController::TogglePlayerSelectingHint));
  auto wheelHandle = wheel.handleAs<LetterWheel>();
  addButton(root, wiring, "ScrambleButton", {0.88, 0.08}, {0, 0}, "Shuffle", "", [wheelHandle] {
    if (LetterWheel* w = wheelHandle.get()) w->Scramble();
  });

  auto& uiController = targetButton.addComponent<UIController>();
  uiController.hintSelectIcon = targetButton.getComponent<ui::Image>()->handleAs<ui::Image>();
  uiController.hintSelectIconNormalColor = kButtonColour;
  uiController.hintSelectIconActiveColor = ui::Color::fromHex(0xFF8A3D);
  uiController.hintSelectOverlay = overlay.handle();

  std::string error;
  if (!loadCatalogue(options.catalogueFolder, controller->packInfos, &error)) {
    io::logError("crossword", "cannot read the crossword catalogue", {{"error", error}});
  }
  if (!readTextFile(options.wordListFile, controller->wordFile)) {
    io::logError("crossword", "cannot read the extra-word list", {{"file", options.wordListFile.string()}});
  }
  return {root.handle(), handle};
}

}  // namespace verbora::Tessarel
