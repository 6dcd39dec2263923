/*
 * Steps a loading bar through simulated time and checks that it refills until the board is ready,
 * then hides its fill and calls back once per run. The fixture supplies both callbacks: the bar
 * reads boardReady through one and raises restores through the other.
 */
#include "core/LoadingBarController.h"

#include "CoreFixture.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

namespace verbora {
namespace {

class LoadingBarControllerTest : public testing::CoreTest {
 protected:
  LoadingBarControllerTest() {
    engine::Node& holder = engine.createNode("LoadingBar");
    bar = &holder.addComponent<LoadingBarController>();
    bar->duration = 1.0;
    bar->targetProgress = 0.8;
    bar->loadingBar = holder.createChild("Fill").addComponent<ui::Image>().handleAs<ui::Image>();
    bar->isBoardReady = [this] { return boardReady; };
    bar->onBarHidden = [this] { ++restores; };
  }
  engine::Node& fillNode() { return bar->loadingBar->node(); }

  LoadingBarController* bar = nullptr;
  bool boardReady = false;
  int restores = 0;
};

TEST_F(LoadingBarControllerTest, FillsRepeatedlyUntilTheBoardIsCompleteThenHidesAndRestoresOnce) {
  run(0.5);
  // Half of the 1.0 s duration towards a target of 0.8 gives 0.4.
  EXPECT_NEAR(bar->currentProgress, 0.4, 0.02);
  run(0.6);  // the first fill ended with the board not ready: it starts over
  // At 1.1 s the second fill is 0.1 s old, which gives about 0.08.
  EXPECT_LT(bar->currentProgress, 0.2);
  EXPECT_TRUE(fillNode().activeSelf());
  boardReady = true;
  run(1.0);
  EXPECT_FALSE(fillNode().activeSelf());
  EXPECT_DOUBLE_EQ(bar->currentProgress, 0.8);
  EXPECT_DOUBLE_EQ(bar->loadingBar->fillAmount(), 0.8);
  run(2.0);
  EXPECT_EQ(restores, 1);

  bar->StartSplashScreen();
  EXPECT_TRUE(fillNode().activeSelf());
  // boardReady is still true, so a single fill is enough this time.
  run(1.1);
  EXPECT_EQ(restores, 2);
}

TEST_F(LoadingBarControllerTest, AZeroDurationFillsAtOnce) {
  bar->duration = 0;
  boardReady = true;
  frame();
  frame();
  EXPECT_EQ(restores, 1);
  EXPECT_DOUBLE_EQ(bar->currentProgress, 0.8);
}

}  // namespace
}  // namespace verbora
