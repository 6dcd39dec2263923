#include "engine/core/Engine.h"

#include <gtest/gtest.h>

namespace verbora::engine {
namespace {

struct RectCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
  Vec2 size;      // expected resolved size
  Vec2 worldMin;  // expected world lower-left corner
};

// The parent is 400 x 200 at canvas (100, 100), pivot at its lower-left.
TEST(RectTransform, AnchorsPivotOffsetsTable) {
  const RectCase cases[] = {
      {"centred point anchors",
       {0.5, 0.5},
       {0.5, 0.5},
       {0.5, 0.5},
       {0, 0},
       {100, 50},
       {100, 50},
       {250, 175}},
      {"stretch both", {0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {0, 0}, {400, 200}, {100, 100}},
      {"stretch with inset",
       {0, 0},
       {1, 1},
       {0.5, 0.5},
       {0, 0},
       {-20, -20},
       {380, 180},
       {110, 110}},
      {"top-left anchor, top-left pivot",
       {0, 1},
       {0, 1},
       {0, 1},
       {10, -10},
       {50, 50},
       {50, 50},
       {110, 240}},
      {"bottom-right pivot offset",
       {1, 0},
       {1, 0},
       {1, 0},
       {-5, 5},
       {30, 20},
       {30, 20},
       {465, 105}},
      {"horizontal stretch",
       {0, 0.5},
       {1, 0.5},
       {0.5, 0.5},
       {0, 10},
       {0, 40},
       {400, 40},
       {100, 190}},
  };
  for (const auto& c : cases) {
    Engine engine;
    Node& parent = engine.createNode("parent");
    parent.setAnchors({0, 0});
    parent.setPivot({0, 0});
    parent.setAnchoredPosition({100, 100});
    parent.setSizeDelta({400, 200});
    Node& n = parent.createChild("n");
    n.setAnchors(c.anchorMin, c.anchorMax);
    n.setPivot(c.pivot);
    n.setAnchoredPosition(c.anchored);
    n.setSizeDelta(c.sizeDelta);
    Rect r = n.worldRect();
    EXPECT_NEAR(n.size().x, c.size.x, 1e-9) << c.name;
    EXPECT_NEAR(n.size().y, c.size.y, 1e-9) << c.name;
    EXPECT_NEAR(r.x, c.worldMin.x, 1e-9) << c.name;
    EXPECT_NEAR(r.y, c.worldMin.y, 1e-9) << c.name;
  }
}

TEST(RectTransform, OffsetsAndLocalPositionRoundTrip) {
  Engine engine;
  Node& n = engine.createNode("n");
  n.setAnchors({0, 0}, {1, 1});
  n.setOffsetMin({10, 20});
  n.setOffsetMax({-30, -40});
  EXPECT_EQ(n.offsetMin(), (Vec2{10, 20}));
  EXPECT_EQ(n.offsetMax(), (Vec2{-30, -40}));
  EXPECT_NEAR(n.size().x, 1080 - 40, 1e-9);
  EXPECT_NEAR(n.size().y, 1920 - 60, 1e-9);

  Node& m = engine.createNode("m");
  m.setLocalPosition({300, 400});
  EXPECT_NEAR(m.localPosition().x, 300, 1e-9);
  EXPECT_NEAR(m.worldPosition().y, 400, 1e-9);
}

TEST(RectTransform, RotationScaleAndWorldConversion) {
  Engine engine;
  Node& parent = engine.createNode("parent");
  parent.setAnchors({0, 0});
  parent.setAnchoredPosition({500, 500});
  parent.setRotation(90);
  parent.setLocalScale(2.0);
  Node& child = parent.createChild("child");
  child.setAnchoredPosition({10, 0});
  Vec2 w = child.worldPosition();
  EXPECT_NEAR(w.x, 500, 1e-9);
  EXPECT_NEAR(w.y, 520, 1e-9);
  Vec2 back = parent.worldToLocal(w);
  EXPECT_NEAR(back.x, 10, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);

  // Reparenting with KeepWorld keeps the world place.
  Node& other = engine.createNode("other");
  other.setAnchors({0, 0});
  other.setAnchoredPosition({50, 60});
  ASSERT_TRUE(child.setParent(other, KeepWorld::Yes));
  EXPECT_NEAR(child.worldPosition().x, 500, 1e-6);
  EXPECT_NEAR(child.worldPosition().y, 520, 1e-6);
}

TEST(RectTransform, AlphaAccumulatesAndDrawOrderIsDepthFirst) {
  Engine engine;
  Node& a = engine.createNode("a");
  Node& a1 = a.createChild("a1");
  Node& b = engine.createNode("b");
  a.setAlpha(0.5);
  a1.setAlpha(0.5);
  b.createChild("hidden").setActive(false);
  std::vector<std::string> order;
  double a1Alpha = 0;
  engine.walkDrawOrder([&](const DrawItem& item) {
    order.push_back(item.node->name());
    if (item.node == &a1) a1Alpha = item.alpha;
    return true;
  });
  EXPECT_EQ(order, (std::vector<std::string>{"Canvas", "a", "a1", "b"}));
  EXPECT_DOUBLE_EQ(a1Alpha, 0.25);
}

}  // namespace
}  // namespace verbora::engine
