// The small app-shell components: the keep-across-scenes marker, the log
// switch and the frame pacing.
#include "CoreFixture.h"
#include "core/DontDestroyOnLoadObjects.h"
#include "core/FrameRateManager.h"
#include "core/LogManager.h"
#include "engine/core/Node.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>

namespace verbora {
namespace {

using testing::CoreTest;

TEST_F(CoreTest, MarkedObjectsSurviveASceneLoadAndOthersDoNot) {
  engine.scenes().loadScene(Scenes::kStartupIndex);
  frame();
  engine::Node& service = engine.createNode("Services");
  service.addComponent<DontDestroyOnLoadObjects>();
  // The marker sits on the parent only, so the child's survival shows that a marked node keeps its
  // subtree.
  engine::NodeHandle kept = service.createChild("Inner").handle();
  engine::NodeHandle dropped = engine.createNode("SplashOnly").handle();
  frame();
  engine.scenes().loadScene(Scenes::kHomeName);
  frame();
  frame();
  EXPECT_EQ(engine.scenes().activeSceneIndex(), Scenes::kHomeIndex);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(dropped);
}

TEST_F(CoreTest, DebugLinesAreWrittenOnlyWhileTheSwitchIsOn) {
  std::vector<std::string> lines;
  io::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  auto& logs = engine.createNode("Log").addComponent<LogManager>();
  frame();
  // Logged before setDebug is called, so the single captured line also proves that the switch
  // starts off.
  LogManager::show("hidden");
  logs.setDebug(true);
  LogManager::show("shown");
  logs.setDebug(false);
  // The sink refers to the local vector, so it is taken out before the assertion, which can leave
  // the test early.
  io::setLogSink({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("shown"), std::string::npos);
}

TEST_F(CoreTest, FrameRateManagerSetsTheEngineTargetWhenTheLoopPaces) {
  engine.clock().setTargetFrameRate(0);
  auto& pacer = engine.createNode("FrameRate").addComponent<FrameRateManager>();
  // The rate is rounded, not cut off: 29.6 becomes 30.
  pacer.TargetFrameRate = 29.6;
  frame();
  EXPECT_EQ(engine.clock().targetFrameRate(), 30);
  // The cap brings 30 down to 24 without a frame in between, so effectiveFrameRate works from the
  // current fields. A target of 0 stays 0 below and is not lifted to the cap.
  pacer.MaxRate = 24;
  EXPECT_EQ(pacer.effectiveFrameRate(), 24);
  pacer.TargetFrameRate = 0;
  EXPECT_EQ(pacer.effectiveFrameRate(), 0);
}

}  // namespace
}  // namespace verbora
