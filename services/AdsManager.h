#pragma once
// AdsManager: the game's single gateway to advertising, here on the house-ad
// adapter (creatives served by the game's own server). It serves the
// app-open advertisement, the interstitial after a level or match, the
// rewarded advertisement and a banner.
//
// Whether advertising is on and the four unit ids come from the remote
// configuration (RemoteConfigManager::onAdConfiguration). With advertising
// off every show answers true at once and the banner does nothing. With it
// on, initializeAds (on OnRemoteConfigInitialized) loads the app-open and
// interstitial creatives; a show with nothing loaded answers true at once.
// A rewarded advertisement is loaded on demand: true when watched to the
// end, false when it could not load or was closed early.
//
// One per run, kept across scenes; the first one created is Instance() and
// the registered AdsPort until it is destroyed. Main thread only.

#include "backend/RemoteConfigManager.h"
#include "core/AdsPort.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "services/AdPanel.h"
#include "services/HouseAdAdapter.h"

#include <optional>
#include <string>

namespace verbora {

class AdPanel;

enum class Ads { Banner = 0, AppOpenFullScreen = 1, FullScreen = 2, Reward = 3 };

class AdsManager : public engine::Component, public AdsPort {
 public:
  // The first AdsManager created, or null.
  static AdsManager* Instance();

  bool isAdsActive = false;    // advertising on ("ad_show" is 1)
  bool isInitialized = false;  // the adapter is ready
  std::string appOpenID, fullAdsID, rewardAdsID, bannerAdsID;
  // Loaded creatives; empty when none is ready.
  std::optional<HouseAdCreative> appOpenInterstitialAd;
  std::optional<HouseAdCreative> interstitialAd;
  std::optional<HouseAdCreative> rewardedAd;
  std::optional<HouseAdCreative> bannerView;
  // Shown while a rewarded advertisement loads and plays; built in awake.
  engine::NodeHandle loadingPanel;

  // Takes the advertising settings of the remote configuration.
  void applyConfiguration(const AdConfiguration& configuration);
  // Initialises the adapter for the creatives under `baseURL` and loads the
  // app-open and interstitial creatives; nothing while advertising is off.
  void initializeAds(const std::string& baseURL);

  void OnShowAppOpenFullAds(Completion action) override;
  void OnShowFullAds(Completion action) override;
  void OnShowRewardedAds(Completion action) override;
  bool isAdvertisingOn() const override { return isAdsActive; }

  void OnLoadAds(Ads AdsType);
  void OnLoadFullAds() { OnLoadAds(Ads::FullScreen); }
  void OnLoadAppOpenFullAds() { OnLoadAds(Ads::AppOpenFullScreen); }
  void OnLoadRewardedAds() { OnLoadAds(Ads::Reward); }

  // Loads the banner creative (advertising on only); shown at the top.
  void loadBanner();
  void showBannerAds();
  void hideBannerAds();
  // House ads have no inspector; logs that it closed at once.
  void openAdInspector();
  // Writes `msg` to the diagnostic log.
  void showLog(const std::string& msg);

  // True while a full-screen advertisement is on screen.
  bool isShowing() const { return static_cast<bool>(m_panel); }
  HouseAdAdapter& adapter() { return m_adapter; }

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  engine::Task loadFullScreen(Ads kind, std::string unitId);
  engine::Task loadBannerCreative(std::string unitId);
  engine::Task showRewarded(Completion action);
  void showFullScreen(HouseAdCreative creative, Ads kind, Completion action);
  void setLoadingVisible(bool visible);
  void buildLoadingPanel();

  HouseAdAdapter m_adapter;
  engine::ComponentHandle<AdPanel> m_panel;
  engine::NodeHandle m_bannerNode;
  engine::Subscription m_configuration;
  engine::Subscription m_remoteConfigInitialized;
  // Grows with every load of a kind, so a load that finishes after a newer
  // one started (or after the creative was destroyed) is dropped.
  int m_loadGeneration[4] = {0, 0, 0, 0};
};

}  // namespace verbora
