#include "core/SplashScreen.h"

#include "CoreFixture.h"
#include "core/ActionsContainer.h"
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
    prefs->setInt(SettingsKeys::kGameOpenCounter, launches);
    engine::Node& node = engine.createNode("Splash");
    splash = &node.addComponent<SplashScreen>(*prefs);
    splash->progressBar = node.createChild("Bar").addComponent<ui::Image>().handleAs<ui::Image>();
    splash->msgTxt = node.createChild("Message").handle();
    engine.keepAcrossScenes(node);
  }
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
  ActionsContainer::OnReadyToJumpHome.raise();
  run(1.1);
  ASSERT_EQ(ads.appOpen.size(), 1u);
  EXPECT_FALSE(homeRequested());
  run(1.0);
  EXPECT_EQ(ads.appOpen.size(), 1u) << "asked once";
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
  run(1.4);  // 2.5 sweeps
  ActionsContainer::OnReadyToJumpHome.raise();
  run(0.4);
  EXPECT_FALSE(homeRequested());
  run(0.2);  // the third sweep has ended
  EXPECT_TRUE(homeRequested());
}

}  // namespace
}  // namespace verbora
