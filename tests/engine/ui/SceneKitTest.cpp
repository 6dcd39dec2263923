/*
 * Checks the helpers that build screens out of nodes, labels, pictures, panels and buttons. Each
 * test makes a root of known size, adds children through the helpers and reads the result back
 * from the nodes and widgets. Visuals let pointers through unless asked otherwise, and a button
 * runs every action bound to it. An action bound through a component's handle must go quiet once
 * that component has been freed.
 */
#include "engine/ui/SceneKit.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <vector>

namespace verbora::ui {
namespace {

using engine::Engine;
using engine::Node;
using engine::Vec2;

// With anchors and pivot at zero the lower left corner of the root is the world origin, so the
// expected world positions can be worked out from the 1000 x 2000 size alone.
Node& screen(Engine& engine) {
  Node& root = engine.createNode("screen");
  root.setAnchors({0, 0});
  root.setPivot({0, 0});
  root.setSizeDelta({1000, 2000});
  return root;
}

TEST(SceneKit, PlacesAndStretchesChildrenInTheParentsSpace) {
  Engine engine;
  Node& root = screen(engine);
  // The anchor (0.5, 1) falls at (500, 2000) in the root, and the offset of -100 brings the centre
  // down to (500, 1900).
  Node& placed = place(root, "Badge", {0.5, 1}, {0, -100}, {200, 80});
  Node& filled = stretch(root, "Back", {10, 20, 30, 40});
  Node& nested = place(filled, "Dot", {0, 0}, {50, 50}, {20, 20});
  engine.frame(0.016);

  EXPECT_EQ(placed.name(), "Badge");
  EXPECT_EQ(&placed.parent()->child(0), &placed);
  EXPECT_EQ(placed.size(), (Vec2{200, 80}));
  EXPECT_NEAR(placed.worldCenter().x, 500, 1e-9);
  EXPECT_NEAR(placed.worldCenter().y, 1900, 1e-9);
  // Stretched: left 10, right 20, top 30, bottom 40 inside 1000 x 2000.
  EXPECT_EQ(filled.size(), (Vec2{970, 1930}));
  EXPECT_NEAR(filled.worldCenter().x, 10 + 970 / 2.0, 1e-9);
  EXPECT_NEAR(filled.worldCenter().y, 40 + 1930 / 2.0, 1e-9);
  // The lower left corner of the stretched parent is at (10, 40), so an offset of (50, 50) from it
  // gives (60, 90). Measured from the root it would be (50, 50).
  EXPECT_NEAR(nested.worldCenter().x, 60, 1e-9);
  EXPECT_NEAR(nested.worldCenter().y, 90, 1e-9);
}

TEST(SceneKit, VisualsTakeTheirWholeLookAndLetPointersThrough) {
  Engine engine;
  Node& root = screen(engine);

  // Every field set here is read back from the label below, so a field that is not carried over
  // shows up by itself.
  TextLook text;
  text.size = 52;
  text.color = Color::fromHex(0x123456);
  text.font = "display";
  text.bold = false;
  text.alignment = Alignment::middleLeft();
  text.wrap = false;
  Label& label = addLabel(place(root, "Title", {0.5, 0.5}, {}, {400, 80}), "Hello", text);
  EXPECT_EQ(label.text(), "Hello");
  EXPECT_EQ(label.fontSize(), 52);
  EXPECT_EQ(label.color(), text.color);
  EXPECT_EQ(label.fontFamily(), "display");
  EXPECT_FALSE(label.bold());
  EXPECT_EQ(label.alignment(), Alignment::middleLeft());
  EXPECT_FALSE(label.wrap());
  EXPECT_FALSE(label.raycastTarget());

  Image& picture =
      addPicture(place(root, "Icon", {0, 0}, {}, {64, 64}), "icon:coin", Color{1, 1, 1, 0.5f});
  EXPECT_EQ(picture.picture(), "icon:coin");
  // The call names no draw mode, so callers may rely on a picture keeping its proportions by
  // default.
  EXPECT_EQ(picture.drawMode(), DrawMode::PreserveAspect);
  EXPECT_EQ(picture.color(), (Color{1, 1, 1, 0.5f}));
  EXPECT_FALSE(picture.raycastTarget());

  PanelLook look;
  look.color = Color::fromHex(0xFFB547);
  look.shape.cornerRadius = 36;
  look.shape.shadow = true;
  Image& panel = addPanel(stretch(root, "Panel"), look);
  EXPECT_EQ(panel.color(), look.color);
  EXPECT_EQ(panel.shape(), look.shape);
  EXPECT_TRUE(panel.picture().empty());
  EXPECT_FALSE(panel.raycastTarget());
  // Blocking pointers has to be asked for in the look; the same look without this flag gave a
  // panel that lets them through.
  look.raycastTarget = true;
  EXPECT_TRUE(addPanel(stretch(root, "Blocker"), look).raycastTarget());
}

TEST(SceneKit, ButtonRunsItsBoundActionOnEachClick) {
  Engine engine;
  Node& root = screen(engine);
  int clicks = 0;
  Node& node = place(root, "Ok", {0.5, 0.5}, {}, {200, 100});
  Button& button = addButton(node, [&clicks] { ++clicks; });
  // No scale was passed, so this is the default of addButton.
  EXPECT_EQ(button.pressedScale(), 0.95);
  button.click();
  button.click();
  EXPECT_EQ(clicks, 2);

  // A second binding on the same node reuses its Button; both actions run.
  int other = 0;
  Button& again = addButton(
      node, [&other] { ++other; }, 1.0);
  EXPECT_EQ(&again, &button);
  // The button is shared, so the scale of the later binding replaces the first one's 0.95 for both
  // actions.
  EXPECT_EQ(button.pressedScale(), 1.0);
  button.click();
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(other, 1);

  // Applies to click() called from code as well, so the counter stays at 3.
  button.setInteractable(false);
  button.click();
  EXPECT_EQ(clicks, 3);
}

// The count lives outside the component, so it can still be read after the component is freed. The
// pointer must be set before the first bump.
class Counter : public engine::Component {
 public:
  void bump() { ++*hits; }
  int* hits = nullptr;
};

TEST(SceneKit, ButtonBoundToAComponentDoesNothingOnceTheComponentIsGone) {
  Engine engine;
  Node& root = screen(engine);
  Node& holder = root.createChild("Holder");
  int hits = 0;
  Counter& counter = holder.addComponent<Counter>();
  counter.hits = &hits;
  // The button sits on a node of its own beside the holder, so it outlives the counter. It is
  // given a handle and not a reference, which lets a later click find out that the target is gone.
  Button& button = addButton(place(root, "Bump", {0.5, 0.5}, {}, {100, 100}),
                             counter.handleAs<Counter>(), &Counter::bump);
  button.click();
  EXPECT_EQ(hits, 1);
  holder.destroy();
  // Destruction takes effect during a frame, so without this one the counter would still exist at
  // the next click.
  engine.frame(0.016);
  button.click();  // the counter is freed: the click must not reach it
  EXPECT_EQ(hits, 1);
}

TEST(SceneKit, NothingTheKitAddsReceivesFrameCalls) {
  Engine engine;
  Node& root = screen(engine);
  Node& card = place(root, "Card", {0.5, 0.5}, {}, {600, 400});
  addPanel(card, {});
  addLabel(place(card, "Title", {0.5, 1}, {0, -40}, {500, 60}), "Title", {});
  addPicture(place(card, "Icon", {0.5, 0.5}, {}, {80, 80}), "icon:coin");
  addButton(place(card, "Close", {1, 1}, {-40, -40}, {60, 60}), [] {});

  std::vector<engine::Component*> components;
  root.getComponentsInChildren(components, true);
  // Four nodes carry five components, because addButton adds the binding beside the Button.
  ASSERT_EQ(components.size(), 5u);  // panel, label, picture, button, binding
  for (const engine::Component* component : components) {
    // typeid of the dereferenced pointer gives the dynamic type, so a failure names the component
    // at fault.
    EXPECT_FALSE(component->receivesFrameCalls()) << typeid(*component).name();
  }
}

}  // namespace
}  // namespace verbora::ui
