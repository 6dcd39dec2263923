/*
 * Runs the start-up splash in simulated time and checks when it asks for the home scene. The bar
 * sweeps about once a second; OnReadyToJumpHome reports that the data is there, and the jump waits
 * for the end of the current sweep. On later launches the jump also goes through an app-open
 * advertisement, whose callback completes it. The last two tests check that the bar and the
 * spinner move in steps and stand still while the error panel is up.
 */
#include "core/SplashScreen.h"

#include "CoreFixture.h"
#include "core/ActionsContainer.h"
#include "core/ErrorManager.h"
#include "core/LoadingSpinner.h"
#include "core/SettingsKeys.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

namespace verbora {
namespace {

using testing::CoreTest;

class SplashScreenTest : public CoreTest {
 protected:
  // Builds the start-up scene's splash after `launches` launches.
  void buildSplash(int launches) {
    // Stored before the component is created, so the splash finds the right launch count however
    // early it reads it.
    prefs->setInt(SettingsKeys::kGameOpenCounter, launches);
    engine::Node& node = engine.createNode("Splash");
    splash = &node.addComponent<SplashScreen>(*prefs);
    splash->progressBar = node.createChild("Bar").addComponent<ui::Image>().handleAs<ui::Image>();
    splash->msgTxt = node.createChild("Message").handle();
    // Keeps the splash alive through the change to the home scene, so tests can still read its
    // fields afterwards.
    engine.keepAcrossScenes(node);
  }
  // Counts a load that is still pending as well as one already carried out, since run() may have
  // finished it before the check.
  bool homeRequested() {
    return engine.scenes().pendingScene() == Scenes::kHomeIndex ||
           engine.scenes().activeSceneIndex() == Scenes::kHomeIndex;
  }

  SplashScreen* splash = nullptr;
};

TEST_F(SplashScreenTest, FirstLaunchGoesStraightHomeWithoutAnAdvertisement) {
  testing::FakeAds ads;
  buildSplash(1);
  run(0.5);
  ActionsContainer::OnReadyToJumpHome.raise();
  // Brings the total to 0.95 s, just short of the sweep's end; the next 0.1 s crosses it.
  run(0.45);
  EXPECT_FALSE(homeRequested()) << "never in the middle of a sweep";
  run(0.1);
  EXPECT_TRUE(homeRequested());
  EXPECT_TRUE(splash->stopProgress);
  EXPECT_TRUE(ads.appOpen.empty());
}

TEST_F(SplashScreenTest, LaterLaunchesGoHomeThroughTheAppOpenAdvertisement) {
  testing::FakeAds ads;
  buildSplash(2);
  // Raised before any frame has run, and it must still count when the first sweep ends.
  ActionsContainer::OnReadyToJumpHome.raise();
  run(1.1);
  ASSERT_EQ(ads.appOpen.size(), 1u);
  EXPECT_FALSE(homeRequested());
  // Long enough for another sweep to end, which must not ask for a second advertisement.
  run(1.0);
  EXPECT_EQ(ads.appOpen.size(), 1u) << "asked once";
  // The test answers the held request itself; no frame runs before the check, so the jump is
  // requested inside the callback.
  ads.appOpen[0](true);
  EXPECT_TRUE(homeRequested());
}

TEST_F(SplashScreenTest, WithoutAdvertisingTheAppOpenStepAnswersAtOnce) {
  buildSplash(5);
  ActionsContainer::OnReadyToJumpHome.raise();
  run(1.1);
  EXPECT_TRUE(homeRequested());
}

TEST_F(SplashScreenTest, LateDataShowsTheMessageAndOpensHomeAtTheEndOfTheNextSweep) {
  buildSplash(1);
  run(0.9);
  EXPECT_FALSE(splash->msgTxt->activeSelf());
  run(0.2);  // the first sweep has ended without data
  EXPECT_TRUE(splash->msgTxt->activeSelf());
  EXPECT_LT(splash->progress(), 0.2);
  // The raise at 2.5 s falls in the third sweep: 2.9 s is still inside it and 3.1 s is past it.
  run(1.4);  // 2.5 sweeps
  ActionsContainer::OnReadyToJumpHome.raise();
  run(0.4);
  EXPECT_FALSE(homeRequested());
  run(0.2);  // the third sweep has ended
  EXPECT_TRUE(homeRequested());
}

// A long wait for the server changes the screen a few times a second, and
// not at all while "Connection Lost" covers it, so the idle window is not
// redrawn every frame.
TEST_F(SplashScreenTest, WhileWaitingTheBarMovesInStepsAndHoldsStillBehindTheConnectionPanel) {
  buildSplash(1);
  engine::Node& panel = engine.createNode("ErrorPanel");
  ErrorManager& errors = panel.addComponent<ErrorManager>();
  errors.errorPanel = panel.handle();
  run(1.1);  // the first sweep has ended without data
  ASSERT_TRUE(splash->msgTxt->activeSelf());
  int changes = 0;
  double last = splash->progressBar->fillAmount();
  // Counts the frames on which the fill differs from the frame before. `last` lives outside the
  // lambda, so a change between two calls is counted too.
  auto countFor = [&](double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60.0) {
      frame();
      if (splash->progressBar->fillAmount() != last) ++changes;
      last = splash->progressBar->fillAmount();
    }
  };
  countFor(2.0);
  EXPECT_GE(changes, 8);
  EXPECT_LE(changes, 20) << "two sweeps in steps, not 120 frames of changes";

  errors.onShowError(true, "Please check your internet connection & try again!", "Connection Lost");
  changes = 0;
  countFor(5.0);
  EXPECT_EQ(changes, 0);
  errors.onCloseError();
  countFor(1.0);
  EXPECT_GT(changes, 0) << "the bar goes on once the panel is closed";
  ActionsContainer::OnReadyToJumpHome.raise();
  // Longer than a whole sweep, so one ends in this time wherever the bar had stopped.
  run(1.1);
  EXPECT_TRUE(homeRequested());
}

TEST_F(SplashScreenTest, TheSpinnerTicksInStepsAndStopsBehindTheConnectionPanel) {
  engine::Node& node = engine.createNode("Spinner");
  LoadingSpinner& spinner = node.addComponent<LoadingSpinner>();
  spinner.spped = 120;
  spinner.stepDegrees = 30;
  engine::Node& panel = engine.createNode("ErrorPanel");
  ErrorManager& errors = panel.addComponent<ErrorManager>();
  errors.errorPanel = panel.handle();
  frame();
  int changes = 0;
  double last = node.rotation();
  auto countFor = [&](double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60.0) {
      frame();
      if (node.rotation() != last) ++changes;
      last = node.rotation();
    }
  };
  countFor(2.0);
  // 120 degrees a second for 2 s is 240 degrees, or eight ticks of 30; one more or less allows for
  // where the first tick falls.
  EXPECT_GE(changes, 7);
  EXPECT_LE(changes, 9) << "120 degrees a second in 30-degree ticks";
  EXPECT_NEAR(node.rotation(), 240, 30);
  errors.onShowError(true, "Please check your internet connection & try again!", "Connection Lost");
  changes = 0;
  countFor(3.0);
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace verbora
