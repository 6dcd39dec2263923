/*
 * Drives scene loading through whole frames: loadScene only accepts or refuses a request, and the
 * following engine.frame carries it out, so the tests look at the node tree on both sides of that
 * call. The fixture registers three scenes, each building one node with its own name, and that
 * name tells which scene is in place. A component with a static pointer and a counter shows
 * whether a kept node lived through a scene change or was destroyed.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace verbora::engine {
namespace {

struct Service : Component {
  // Static, so it outlives a test: onDestroy has to clear it, and only the instance that
  // registered itself may do so.
  static inline Service* Instance = nullptr;
  int* destroyed = nullptr;
  void awake() override {
    if (!Instance) Instance = this;
  }
  void onDestroy() override {
    if (Instance == this) Instance = nullptr;
    if (destroyed) ++*destroyed;
  }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().registerScene(0, "Boot", [](Engine& e) { e.createNode("Splash"); });
    engine.scenes().registerScene(1, "Home", [](Engine& e) { e.createNode("Map"); });
    engine.scenes().registerScene(2, "Game", [](Engine& e) { e.createNode("Board"); });
    // The subscription is declared after loads and engine, so it is destroyed before them, while
    // what the callback writes to still exists.
    loaded = engine.scenes().onSceneLoaded().subscribe([this](int i) { loads.push_back(i); });
  }
  Engine engine;
  std::vector<int> loads;
  Subscription loaded;
};

TEST_F(SceneTest, LoadsAtEndOfFrameByIndexAndName) {
  EXPECT_EQ(engine.scenes().activeSceneIndex(), -1);
  ASSERT_TRUE(engine.scenes().loadScene(0));
  EXPECT_EQ(engine.findNode("Splash"), nullptr) << "nothing happens before the end of the frame";
  engine.frame(0.016);
  EXPECT_NE(engine.findNode("Splash"), nullptr);
  EXPECT_EQ(engine.scenes().activeSceneIndex(), 0);

  ASSERT_TRUE(engine.scenes().loadScene("Home"));
  engine.frame(0.016);
  EXPECT_EQ(engine.findNode("Splash"), nullptr);
  EXPECT_NE(engine.findNode("Map"), nullptr);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Home");
  EXPECT_EQ(loads, (std::vector<int>{0, 1}));

  EXPECT_FALSE(engine.scenes().loadScene(7));
  EXPECT_FALSE(engine.scenes().loadScene("Nowhere"));
}

TEST_F(SceneTest, KeptNodesSurviveAndStayOnTop) {
  int destroyed = 0;
  engine.scenes().loadScene(0);
  engine.frame(0.016);
  Node& services = engine.createNode("Services");
  auto& service = services.addComponent<Service>();
  service.destroyed = &destroyed;
  Node& overlay = engine.findNode("Splash")->createChild("Overlay");
  engine.keepAcrossScenes(services);
  engine.keepAcrossScenes(overlay);  // not a root: moved to the canvas first

  engine.scenes().loadScene(2);
  engine.frame(0.016);
  ASSERT_NE(engine.findNode("Services"), nullptr);
  EXPECT_NE(engine.findNode("Overlay"), nullptr);
  EXPECT_EQ(Service::Instance, &service);
  EXPECT_EQ(destroyed, 0);
  Node& canvas = engine.canvas();
  // Kept nodes end up after the new scene's own: Board comes first although Services and Overlay
  // were created earlier.
  EXPECT_EQ(canvas.child(0).name(), "Board");
  EXPECT_EQ(canvas.child(canvas.childCount() - 1).name(), "Overlay");

  services.destroy();
  engine.frame(0.016);
  EXPECT_EQ(Service::Instance, nullptr);
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace verbora::engine
