#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verbora::engine {
namespace {

using Log = std::vector<std::string>;

// A cell that logs every pointer event it receives.
class Cell : public Component,
             public PointerDownHandler,
             public PointerUpHandler,
             public PointerEnterHandler,
             public PointerExitHandler,
             public PointerClickHandler {
 public:
  Cell(Log& log) : m_log(log) {}
  void onPointerDown(const PointerEventData&) override { m_log.push_back(node().name() + ":down"); }
  void onPointerUp(const PointerEventData& e) override {
    m_log.push_back(node().name() + ":up");
    lastUpPressed = e.pressedTarget.get();
  }
  void onPointerEnter(const PointerEventData&) override {
    m_log.push_back(node().name() + ":enter");
  }
  void onPointerExit(const PointerEventData&) override { m_log.push_back(node().name() + ":exit"); }
  void onPointerClick(const PointerEventData&) override {
    m_log.push_back(node().name() + ":click");
  }
  Node* lastUpPressed = nullptr;

 private:
  Log& m_log;
};

class Plain : public Component {
 public:
  bool target = true;
  bool isRaycastTarget() const override { return target; }
};

// Three 100 x 100 cells in a row at y = 100: A at x 0..100, B at 100..200, C at 200..300.
class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"A", "B", "C"}) {
      Node& n = engine.createNode(name);
      n.setAnchors({0, 0});
      n.setPivot({0, 0});
      n.setSizeDelta({100, 100});
      n.setAnchoredPosition({100.0 * (name[0] - 'A'), 100});
      n.addComponent<Cell>(log);
    }
  }
  Log log;  // before the engine, whose teardown still logs
  Engine engine;
};

TEST_F(PointerTest, ReleaseGoesToPressedTargetWithEnterExitWhilePressed) {
  engine.pointer().pressAt({50, 150}, 0);
  engine.pointer().moveTo({150, 150}, 0);
  engine.pointer().moveTo({250, 150}, 0);
  engine.pointer().release(0);
  EXPECT_EQ(log,
            (Log{"A:enter", "A:down", "A:exit", "B:enter", "B:exit", "C:enter", "A:up", "C:exit"}));
  EXPECT_EQ(engine.findNode("A")->getComponent<Cell>()->lastUpPressed, engine.findNode("A"));
}

TEST_F(PointerTest, ClickOnlyWhenReleasedOverPressedTarget) {
  engine.pointer().pressAt({50, 150}, 0);
  engine.pointer().releaseAt({60, 160}, 0);
  EXPECT_NE(std::find(log.begin(), log.end(), "A:click"), log.end());
  log.clear();
  engine.pointer().pressAt({50, 150}, 0);
  engine.pointer().releaseAt({150, 150}, 0);
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(),
                    [](const std::string& s) { return s.find("click") != std::string::npos; }),
      0);
}

TEST_F(PointerTest, TouchDoesNotHoverWithoutPressButMouseDoes) {
  engine.pointer().moveTo({50, 150}, 0);
  EXPECT_TRUE(log.empty());
  engine.pointer().moveTo({50, 150}, kMousePointerId);
  EXPECT_EQ(log, (Log{"A:enter"}));
}

TEST_F(PointerTest, HitTestTopmostFirstAndRaycastTargetOff) {
  Node& cover = engine.createNode("Cover");
  cover.setAnchors({0, 0});
  cover.setPivot({0, 0});
  cover.setSizeDelta({100, 100});
  cover.setAnchoredPosition({0, 100});
  auto& plain = cover.addComponent<Plain>();
  EXPECT_EQ(engine.pointer().hitTest({50, 150}), &cover) << "later siblings draw on top";
  engine.pointer().pressAt({50, 150});
  engine.pointer().release();
  EXPECT_EQ(std::count(log.begin(), log.end(), "A:down"), 0) << "the cover swallows the press";

  plain.target = false;
  EXPECT_EQ(engine.pointer().hitTest({50, 150}), engine.findNode("A"));
  cover.setBlocksRaycasts(true);
  engine.findNode("A")->setActive(false);
  EXPECT_EQ(engine.pointer().hitTest({50, 150}), nullptr);
}

TEST_F(PointerTest, ChildWithoutHandlerBubblesAndClipHidesOutside) {
  Node& a = *engine.findNode("A");
  Node& label = a.createChild("Label");
  label.setSizeDelta({40, 40});
  label.addComponent<Plain>();
  log.clear();
  EXPECT_TRUE(engine.pointer().clickOn("Label", 0));  // a touch: it exits on lifting
  EXPECT_EQ(log, (Log{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));

  // A child sticking out of a clipping parent cannot be hit outside it.
  Node& wide = a.createChild("Wide");
  wide.setSizeDelta({400, 40});
  wide.addComponent<Plain>();
  a.setClipsChildren(true);
  EXPECT_EQ(engine.pointer().hitTest({90, 150}), &wide);
  EXPECT_NE(engine.pointer().hitTest({150, 150}), &wide);
}

TEST_F(PointerTest, TargetDestroyedMidGestureIsSkipped) {
  engine.pointer().pressAt({50, 150}, 0);
  engine.findNode("A")->destroy();
  engine.frame(0.016);
  engine.pointer().release(0);  // nothing to deliver to, and no crash
  EXPECT_EQ(std::count(log.begin(), log.end(), "A:up"), 0);
}

TEST(ScreenToLocal, ConvertsThroughTransform) {
  Engine engine;
  Node& n = engine.createNode("n");
  n.setAnchors({0, 0});
  n.setAnchoredPosition({200, 300});
  n.setLocalScale(2);
  Vec2 local;
  ASSERT_TRUE(screenToLocal(n, {220, 340}, local));
  EXPECT_NEAR(local.x, 10, 1e-9);
  EXPECT_NEAR(local.y, 20, 1e-9);
  n.setLocalScale(0);
  EXPECT_FALSE(screenToLocal(n, {220, 340}, local));
}

}  // namespace
}  // namespace verbora::engine
