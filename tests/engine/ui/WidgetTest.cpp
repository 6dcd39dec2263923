/*
 * Checks the layouts, the snapping carousel and the interactive widgets through a running engine.
 * Layout tests set sizes, run a frame and compare the positions of the children with values worked
 * out by hand. Interaction goes through the engine's simulated pointer and keyboard, so focus and
 * interactability take part as they would for a player. The last tests cover the image version
 * number, which rises on a real change of the fill amount but not on a texture scroll.
 */
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/StackLayout.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace verbora::ui {
namespace {

using engine::Engine;
using engine::Node;
using engine::Vec2;

TEST(GridLayout, PlacesCellsInReadingOrderFromTopLeft) {
  Engine engine;
  Node& grid = engine.createNode("grid");
  grid.setAnchors({0, 0});
  grid.setPivot({0, 0});
  grid.setSizeDelta({500, 500});
  auto& layout = grid.addComponent<GridLayout>();
  layout.setColumnCount(3);
  layout.setCellSize(100);
  layout.setSpacing({10, 10});
  layout.setPadding({5, 0, 5, 0});
  // Seven children in three columns fill two rows and start a third, so the table can check both a
  // wrap and a partly filled row.
  for (int i = 0; i < 7; ++i) grid.createChild(std::to_string(i + 1)).addComponent<Image>();
  engine.frame(0.016);

  struct Expect {
    int index;
    double x, y;
  };
  // Centre of cell (row r, col c) = (5 + c*110 + 50, 500 - 5 - r*110 - 50).
  const Expect table[] = {{0, 55, 445}, {1, 165, 445}, {2, 275, 445}, {3, 55, 335}, {6, 55, 225}};
  // Index 6 is the seventh child, at row 2 and column 0: x = 5 + 0 + 50 = 55 and y = 500 - 5 - 220
  // - 50 = 225.
  for (const auto& e : table) {
    Node& cell = grid.child(e.index);
    EXPECT_NEAR(cell.worldCenter().x, e.x, 1e-9) << e.index;
    EXPECT_NEAR(cell.worldCenter().y, e.y, 1e-9) << e.index;
    EXPECT_EQ(cell.size(), (Vec2{100, 100}));
  }

  // Switched off, the grid leaves its children where they are.
  layout.setEnabled(false);
  // A layout that was still active would undo this move and shrink the cells to 50 in the next
  // frame.
  grid.child(0).setAnchoredPosition({0, 0});
  layout.setCellSize(50);
  engine.frame(0.016);
  EXPECT_EQ(grid.child(0).anchoredPosition(), (Vec2{0, 0}));
  EXPECT_EQ(grid.child(1).size(), (Vec2{100, 100}));
}

TEST(StackLayout, VerticalStackFitsContent) {
  Engine engine;
  Node& list = engine.createNode("list");
  // The height starts at zero and the rows below have no width, so both must come from the stack.
  list.setSizeDelta({300, 0});
  auto& stack = list.addComponent<VerticalStack>();
  stack.setSpacing(10);
  stack.setControlChildSize(true);
  stack.setFitContent(true);
  for (int i = 0; i < 3; ++i) list.createChild("row").setSizeDelta({0, 50});
  engine.frame(0.016);
  // Three rows of 50 and two gaps of 10 make 170.
  EXPECT_NEAR(list.size().y, 170, 1e-9);
  EXPECT_NEAR(list.child(0).size().x, 300, 1e-9);
  // World y grows upwards, so the top edge is the rectangle's y plus its height.
  double top = list.worldRect().y + list.worldRect().height;
  EXPECT_NEAR(list.child(0).worldRect().y + 50, top, 1e-9);
  // The first row touches the top edge and the last one the bottom edge, so the fitted height
  // leaves no slack.
  EXPECT_NEAR(list.child(2).worldRect().y, list.worldRect().y, 1e-9);
}

class SnapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Node& view = engine.createNode("view");
    view.setSizeDelta({400, 200});
    Node& content = view.createChild("content");
    // Anchored and pivoted at the middle of the left edge, the content starts flush with the view
    // and grows to the right as the stack fits its panels.
    content.setAnchors({0, 0.5});
    content.setPivot({0, 0.5});
    auto& stack = content.addComponent<HorizontalStack>();
    stack.setFitContent(true);
    // Each panel is as wide as the view, so one panel step is 400 units and a centred panel fills
    // the view exactly.
    for (int i = 0; i < 4; ++i)
      content.createChild("panel" + std::to_string(i)).setSizeDelta({400, 200});
    snap = &view.addComponent<ScrollSnap>();
    snap->setContent(content);
    selected = snap->onPanelSelected().subscribe([this](int i) { picks.push_back(i); });
    settled = snap->onSettle().subscribe([this](int i) { settles.push_back(i); });
    engine.frame(0.016);
  }
  // Distance from the centre of the view to the centre of panel i: zero when the panel is centred,
  // positive when it lies to the right. Both nodes must exist, since the lookups are dereferenced
  // unchecked.
  double panelOffset(int i) {
    Node& view = *engine.findNode("view");
    return engine.findNode("panel" + std::to_string(i))->worldCenter().x - view.worldCenter().x;
  }
  Engine engine;
  ScrollSnap* snap = nullptr;
  std::vector<int> picks, settles;
  // Declared last and so destroyed first, before the vectors that the callbacks write to and
  // before the engine.
  engine::Subscription selected, settled;
};

TEST_F(SnapTest, GoToPanelAnimatesAndSettles) {
  EXPECT_EQ(snap->currentPanel(), 0);
  EXPECT_NEAR(panelOffset(0), 0, 1e-9);
  snap->goToPanel(2);
  // The selection is reported inside goToPanel, before any frame runs; the settle event has to
  // wait for the movement to end.
  EXPECT_EQ(picks, (std::vector<int>{2}));
  engine.frame(0.1);
  EXPECT_TRUE(snap->isMoving());
  engine.runFor(0.5, 0.05);
  EXPECT_FALSE(snap->isMoving());
  EXPECT_EQ(settles, (std::vector<int>{2}));
  EXPECT_NEAR(panelOffset(2), 0, 1e-6);
  snap->goToPanel(9);
  engine.runFor(0.5, 0.05);
  EXPECT_EQ(snap->currentPanel(), 3) << "clamped to the last panel";
}

TEST_F(SnapTest, SwipeChangesPanelShortDragReturns) {
  engine.pointer().pressAt({540, 960});
  // A drag of 140 to the left, about a third of a panel, is enough to move on by one.
  engine.pointer().moveTo({400, 960});
  engine.pointer().release();
  engine.runFor(0.5, 0.05);
  EXPECT_EQ(snap->currentPanel(), 1);
  EXPECT_NEAR(panelOffset(1), 0, 1e-6);

  engine.pointer().pressAt({540, 960});
  // Only 30 to the right: were it taken as a swipe, the carousel would go back to panel 0.
  engine.pointer().moveTo({570, 960});
  engine.pointer().release();
  engine.runFor(0.5, 0.05);
  EXPECT_EQ(snap->currentPanel(), 1);
  EXPECT_NEAR(panelOffset(1), 0, 1e-6);

  snap->setEnabled(false);
  engine.pointer().pressAt({540, 960});
  // At 240 this drag is longer than the one that changed the panel above, so only the disabled
  // state can explain why nothing happens.
  engine.pointer().moveTo({300, 960});
  engine.pointer().release();
  engine.runFor(0.5, 0.05);
  EXPECT_EQ(snap->currentPanel(), 1) << "a disabled carousel ignores swipes";
}

TEST(Widgets, ButtonToggleAndInputField) {
  Engine engine;
  Node& b = engine.createNode("button");
  b.setSizeDelta({100, 100});
  auto& button = b.addComponent<Button>();
  int clicks = 0;
  auto sub = button.onClick().subscribe([&] { ++clicks; });
  engine.pointer().clickOn("button");
  button.setInteractable(false);
  engine.pointer().clickOn("button");
  EXPECT_EQ(clicks, 1);

  Node& t = engine.createNode("toggle");
  t.setAnchors({0, 0});
  t.setSizeDelta({100, 100});
  // Moved away from the button, which stays where it was created, so that a click on one does not
  // land on the other.
  t.setAnchoredPosition({100, 100});
  auto& toggle = t.addComponent<Toggle>();
  Node& mark = t.createChild("mark");
  toggle.setCheckmark(mark);
  std::vector<bool> values;
  auto tsub = toggle.onValueChanged().subscribe([&](bool v) { values.push_back(v); });
  engine.pointer().clickOn("toggle");
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(mark.activeSelf());
  EXPECT_EQ(values, (std::vector<bool>{true}));

  Node& f = engine.createNode("field");
  f.setAnchors({0, 0});
  f.setSizeDelta({300, 80});
  f.setAnchoredPosition({500, 500});
  auto& field = f.addComponent<InputField>();
  auto& label = f.createChild("text").addComponent<Label>();
  field.setTextLabel(label);
  field.setCharacterLimit(6);
  field.setContentType(ContentType::IntegerNumber);
  std::vector<std::string> ended;
  auto esub = field.onEndEdit().subscribe([&](const std::string& s) { ended.push_back(s); });
  engine.pointer().typeText("12");
  EXPECT_EQ(field.text(), "") << "no focus, no text";
  engine.pointer().clickOn("field");
  ASSERT_TRUE(field.isFocused());
  // The letter is refused by the integer content type, leaving 1234567, and the limit of six then
  // cuts off the 7.
  engine.pointer().typeText("12a34567");
  EXPECT_EQ(field.text(), "123456");
  engine.pointer().pressKey(engine::Key::Backspace);
  // Read from the label and not from the field, to show that an edit reaches the text on screen.
  EXPECT_EQ(label.text(), "12345");
  engine.pointer().clickAt({10, 1900});  // a press elsewhere ends the edit
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"12345"}));
}

TEST(Widgets, VersionRisesOnlyOnChange) {
  Engine engine;
  auto& image = engine.createNode("n").addComponent<Image>();
  auto v = image.version();
  // The amount is 1.0 already, so setting it again must not count as a change.
  image.setFillAmount(1.0);
  EXPECT_EQ(image.version(), v);
  image.setFillAmount(0.5);
  EXPECT_GT(image.version(), v);
  // Out of range amounts are clamped, here from 7 to 1.0.
  image.setFillAmount(7);
  EXPECT_EQ(image.fillAmount(), 1.0);
}

TEST(Widgets, TextureOffsetKeepsOnlyTheFractionAndNoNewVersion) {
  Engine engine;
  auto& image = engine.createNode("n").addComponent<Image>();
  auto v = image.version();
  struct Case {
    engine::Vec2 set, kept;
  } cases[] = {
      {{0.25, 0}, {0.25, 0}},
      {{3.25, -0.25}, {0.25, 0.75}},    // whole turns drop, negatives wrap
      {{-1e-18, 2}, {0, 0}},            // a fraction that rounds to 1 is 0
      {{std::nan(""), 1e300}, {0, 0}},  // nothing unfinite reaches the renderer
  };
  // 3.25 loses three whole turns, and -0.25 gains one to become 0.75. Adding 1 to -1e-18 rounds to
  // exactly 1 in a double, a full turn, so it has to become 0. 1e300 is finite, but doubles of
  // that size are whole numbers and have no fraction.
  for (const Case& c : cases) {
    image.setTextureOffset(c.set);
    EXPECT_DOUBLE_EQ(image.textureOffset().x, c.kept.x) << c.set.x;
    EXPECT_DOUBLE_EQ(image.textureOffset().y, c.kept.y) << c.set.y;
  }
  EXPECT_EQ(image.version(), v) << "a scroll is composited, not rasterised again";
}

}  // namespace
}  // namespace verbora::ui
