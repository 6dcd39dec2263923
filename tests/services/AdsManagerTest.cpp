/*
 * Runs the ads manager in a headless engine against a scripted transport and checks what each kind
 * of show answers through its completion callback. SetUp serves a three second house ad for every
 * unit, switchOn() configures and loads, and the tests then step frames to let an ad play out or
 * click its close button. The answers differ by kind: a rewarded show that cannot run answers
 * false, while a full-screen or app-open show answers true.
 */
#include "services/AdsManager.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "services/AdPanel.h"
#include "tests/support/FakeTransport.h"

#include <gtest/gtest.h>

#include <optional>

namespace verbora {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class AdsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    transport.respond = [this](WebCall& call) {
      if (!adsServed) {
        testing::answer(call, 404, R"({"status":"error"})");
        return;
      }
      const std::string unit = call.url.substr(call.url.rfind('/') + 1);
      testing::answer(call, 200,
                      R"({"unit_id":")" + unit +
                          R"(","kind":"house","title":"Play Verbora","duration_seconds":3})");
    };
    ads = &engine.createNode("Ads").addComponent<AdsManager>();
    ads->adapter().setTransport(&transport);
  }

  // Tests call this first when they need advertising on. The two frames give the first loads time
  // to finish; the interstitial test relies on both ads being present right afterwards.
  void switchOn() {
    ads->applyConfiguration({true, "unit-appopen", "unit-banner", "unit-full", "unit-reward"});
    ads->initializeAds("http://ads.test/");
    engine.frame(kFrame);
    engine.frame(kFrame);
  }

  // The answer a show gave, if any, and whether it came before the next frame.
  struct Answer {
    // Empty means no answer yet, which the tests must tell apart from an answer of false.
    std::optional<bool> value;
  };
  // The callback keeps a reference, so the Answer must outlive the show it records.
  AdsPort::Completion record(Answer& answer) {
    return [&answer](bool value) { answer.value = value; };
  }
  // Looked up afresh each time, because the panel's nodes exist only while an ad is up; null when
  // there is none.
  ui::Button* closeButton() const {
    engine::Node* node = engine.findNode(AdPanel::kCloseName);
    return node ? node->getComponent<ui::Button>() : nullptr;
  }

  engine::Engine engine;
  testing::FakeTransport transport;
  AdsManager* ads = nullptr;
  bool adsServed = true;
};

// True rather than false lets a caller that waits for the ad carry on. The empty call list also
// proves that neither the shows nor the banner reached the network.
TEST_F(AdsManagerTest, AdvertisingOffAnswersTrueAtOnceForEveryShow) {
  ads->applyConfiguration({false, "unit-appopen", "unit-banner", "unit-full", "unit-reward"});
  ads->initializeAds("http://ads.test/");
  Answer appOpen, full, rewarded;
  ads->OnShowAppOpenFullAds(record(appOpen));
  ads->OnShowFullAds(record(full));
  ads->OnShowRewardedAds(record(rewarded));
  EXPECT_EQ(appOpen.value, true);
  EXPECT_EQ(full.value, true);
  EXPECT_EQ(rewarded.value, true);
  ads->loadBanner();
  ads->showBannerAds();
  EXPECT_TRUE(transport.calls.empty());
  EXPECT_FALSE(ads->isInitialized);
}

TEST_F(AdsManagerTest, RewardedGrantsOnlyWhenWatchedToTheEnd) {
  switchOn();
  Answer watched;
  ads->OnShowRewardedAds(record(watched));
  engine.frame(kFrame);
  ASSERT_TRUE(ads->isShowing());
  EXPECT_EQ(transport.calls.back()->url, "http://ads.test/house-ads/unit-reward");
  // Two seconds is short of the ad's three; the further 1.5 bring it to about 3.5, past the end.
  engine.runFor(2.0, kFrame);
  EXPECT_FALSE(watched.value.has_value());  // still counting down
  engine.runFor(1.5, kFrame);
  EXPECT_EQ(watched.value, true);
  EXPECT_FALSE(ads->isShowing());
  EXPECT_FALSE(ads->loadingPanel->activeSelf());

  Answer closedEarly;
  ads->OnShowRewardedAds(record(closedEarly));
  engine.runFor(1.0, kFrame);
  ASSERT_NE(closeButton(), nullptr);
  // Closed after about one of three seconds, so the reward is refused.
  closeButton()->click();
  EXPECT_EQ(closedEarly.value, false);
  // The answer comes with the click, but the panel's node is checked only after a frame has run.
  engine.frame(kFrame);
  EXPECT_EQ(engine.findNode(AdPanel::kPanelName), nullptr);

  // From here on the transport answers 404, so the show has no ad to play and must not grant the
  // reward.
  adsServed = false;
  Answer unavailable;
  ads->OnShowRewardedAds(record(unavailable));
  engine.frame(kFrame);
  EXPECT_EQ(unavailable.value, false);
  EXPECT_FALSE(ads->isShowing());
}

TEST_F(AdsManagerTest, InterstitialReloadsAfterCloseAndAppOpenShowsOncePerLoad) {
  switchOn();
  ASSERT_TRUE(ads->interstitialAd.has_value());
  ASSERT_TRUE(ads->appOpenInterstitialAd.has_value());

  Answer first;
  ads->OnShowFullAds(record(first));
  EXPECT_TRUE(ads->isShowing());
  Answer second;
  ads->OnShowFullAds(record(second));  // nothing loaded while the first shows
  EXPECT_EQ(second.value, true);
  EXPECT_FALSE(first.value.has_value());
  // For a full-screen ad closing early still answers true, unlike the rewarded one.
  closeButton()->click();
  EXPECT_EQ(first.value, true);
  engine.frame(kFrame);
  engine.frame(kFrame);
  EXPECT_TRUE(ads->interstitialAd.has_value());  // reloaded on close
  // One load from switchOn() and one after the close; the second show added none.
  EXPECT_EQ(transport.callsTo("unit-full").size(), 2u);

  Answer appOpen;
  ads->OnShowAppOpenFullAds(record(appOpen));
  engine.runFor(3.5, kFrame);
  EXPECT_EQ(appOpen.value, true);
  Answer again;
  ads->OnShowAppOpenFullAds(record(again));
  // The single app-open load is used up, so this answers at once without a panel or a new request.
  EXPECT_EQ(again.value, true);
  EXPECT_FALSE(ads->isShowing());
  EXPECT_EQ(transport.callsTo("unit-appopen").size(), 1u);
}

}  // namespace
}  // namespace verbora
