#include "services/AdsManager.h"

#include "core/ActionsContainer.h"
#include "core/DataController.h"
#include "core/LogManager.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "services/AdPanel.h"

namespace verbora {
namespace {

AdsManager* g_instance = nullptr;

constexpr std::string_view kNoAdsToast = "No Ads available at the moment.";

int slot(Ads kind) { return static_cast<int>(kind); }

}  // namespace

AdsManager* AdsManager::Instance() { return g_instance; }

void AdsManager::awake() {
  if (g_instance == nullptr) g_instance = this;
  AdsPort::registerInstance(this);
  // The settings are kept for the whole life: the remote configuration may
  // arrive while the object is hidden.
  m_configuration = RemoteConfigManager::onAdConfiguration().subscribe(
      [this](AdConfiguration configuration) { applyConfiguration(configuration); });
  buildLoadingPanel();
}

void AdsManager::onEnable() {
  m_remoteConfigInitialized = ActionsContainer::OnRemoteConfigInitialized.subscribe(
      [this](std::string baseURL) { initializeAds(baseURL); });
}

void AdsManager::onDisable() { m_remoteConfigInitialized.reset(); }

void AdsManager::onDestroy() {
  m_configuration.reset();
  AdsPort::unregisterInstance(this);
  if (g_instance == this) g_instance = nullptr;
}

void AdsManager::buildLoadingPanel() {
  engine::Node& panel = node().createChild("AdsLoadingPanel");
  panel.stretchToParent();
  panel.addComponent<ui::Image>().setColor(ui::Color::black().withAlpha(0.6f));
  auto& label = panel.createChild("AdsLoadingText").addComponent<ui::Label>("Loading...");
  label.node().stretchToParent();
  label.setColor(ui::Color::white());
  panel.setActive(false);
  loadingPanel = panel.handle();
}

void AdsManager::setLoadingVisible(bool visible) {
  if (engine::Node* panel = loadingPanel.get()) {
    panel->setActive(visible);
    if (visible) panel->setAsLastSibling();
  }
}

void AdsManager::showLog(const std::string& msg) { LogManager::show(msg); }

void AdsManager::applyConfiguration(const AdConfiguration& configuration) {
  isAdsActive = configuration.isAdsActive;
  appOpenID = configuration.appOpenID;
  bannerAdsID = configuration.bannerAdsID;
  fullAdsID = configuration.fullAdsID;
  rewardAdsID = configuration.rewardAdsID;
}

void AdsManager::initializeAds(const std::string& baseURL) {
  if (!isAdsActive) return;
  m_adapter.setBaseUrl(baseURL);
  isInitialized = true;
  showLog("Ads Initialize success.");
  OnLoadAds(Ads::AppOpenFullScreen);
  OnLoadAds(Ads::FullScreen);
}

void AdsManager::OnLoadAds(Ads AdsType) {
  if (!isAdsActive) return;
  ++m_loadGeneration[slot(AdsType)];
  switch (AdsType) {
    case Ads::Reward:
      rewardedAd.reset();
      showLog("Load Reward Ads");
      break;
    case Ads::FullScreen:
      interstitialAd.reset();
      showLog("Load Full screen Ads");
      startTask(loadFullScreen(Ads::FullScreen, fullAdsID));
      break;
    case Ads::AppOpenFullScreen:
      appOpenInterstitialAd.reset();
      showLog("Load App Open Ads");
      startTask(loadFullScreen(Ads::AppOpenFullScreen, appOpenID));
      break;
    case Ads::Banner:
      break;
  }
}

engine::Task AdsManager::loadFullScreen(Ads kind, std::string unitId) {
  const int generation = m_loadGeneration[slot(kind)];
  std::shared_ptr<WebCall> call = m_adapter.load(unitId);
  co_await *call;
  if (generation != m_loadGeneration[slot(kind)]) co_return;  // superseded
  HouseAdCreative creative;
  std::string error;
  const bool loaded = HouseAdAdapter::readCreative(*call, creative, &error);
  if (kind == Ads::FullScreen) {
    if (loaded)
      interstitialAd = std::move(creative);
    else
      showLog("Interstitial ad failed to load");
  } else {
    if (loaded)
      appOpenInterstitialAd = std::move(creative);
    else
      showLog("App open full ad failed to load");
  }
}

void AdsManager::showFullScreen(HouseAdCreative creative, Ads kind, Completion action) {
  engine::ComponentHandle<AdsManager> self = handleAs<AdsManager>();
  AdPanel& panel = AdPanel::show(engine(), creative, [self, kind, action](AdPanel::Outcome) {
    if (AdsManager* ads = self.get()) {
      if (kind == Ads::FullScreen) {
        ads->showLog("Full screen ads closed");
        ads->OnLoadAds(Ads::FullScreen);
      } else {
        ads->showLog("App open full screen ads closed");
      }
    }
    if (action) action(true);
  });
  m_panel = panel.handleAs<AdPanel>();
}

void AdsManager::OnShowFullAds(Completion action) {
  if (isAdsActive && interstitialAd && !isShowing()) {
    showLog("Showing interstitial ad.");
    HouseAdCreative creative = std::move(*interstitialAd);
    interstitialAd.reset();
    showFullScreen(std::move(creative), Ads::FullScreen, std::move(action));
    return;
  }
  if (action) action(true);
}

void AdsManager::OnShowAppOpenFullAds(Completion action) {
  if (isAdsActive && appOpenInterstitialAd && !isShowing()) {
    showLog("Showing App open interstitial ad.");
    // Shown at most once per load.
    HouseAdCreative creative = std::move(*appOpenInterstitialAd);
    appOpenInterstitialAd.reset();
    showFullScreen(std::move(creative), Ads::AppOpenFullScreen, std::move(action));
    return;
  }
  if (action) action(true);
}

void AdsManager::OnShowRewardedAds(Completion action) {
  if (!isAdsActive) {
    if (action) action(true);
    return;
  }
  if (isShowing()) {
    // One advertisement at a time; a second request cannot be watched now.
    if (action) action(false);
    return;
  }
  OnLoadAds(Ads::Reward);
  setLoadingVisible(true);
  startTask(showRewarded(std::move(action)));
}

engine::Task AdsManager::showRewarded(Completion action) {
  const int generation = m_loadGeneration[slot(Ads::Reward)];
  std::shared_ptr<WebCall> call = m_adapter.load(rewardAdsID);
  co_await *call;
  HouseAdCreative creative;
  std::string error;
  if (generation != m_loadGeneration[slot(Ads::Reward)] ||
      !HouseAdAdapter::readCreative(*call, creative, &error)) {
    if (DataController* data = DataController::Instance())
      data->onShowToastMessage(std::string(kNoAdsToast));
    setLoadingVisible(false);
    if (action) action(false);
    co_return;
  }
  rewardedAd = creative;
  engine::ComponentHandle<AdsManager> self = handleAs<AdsManager>();
  AdPanel& panel = AdPanel::show(engine(), creative, [self, action](AdPanel::Outcome outcome) {
    if (AdsManager* ads = self.get()) {
      ads->setLoadingVisible(false);
      ads->rewardedAd.reset();
    }
    if (action) action(outcome == AdPanel::Outcome::WatchedToEnd);
  });
  m_panel = panel.handleAs<AdPanel>();
}

void AdsManager::loadBanner() {
  if (!isAdsActive) return;
  showLog("Load Banner");
  ++m_loadGeneration[slot(Ads::Banner)];
  startTask(loadBannerCreative(bannerAdsID));
}

engine::Task AdsManager::loadBannerCreative(std::string unitId) {
  const int generation = m_loadGeneration[slot(Ads::Banner)];
  std::shared_ptr<WebCall> call = m_adapter.load(unitId);
  co_await *call;
  HouseAdCreative creative;
  std::string error;
  if (generation != m_loadGeneration[slot(Ads::Banner)] ||
      !HouseAdAdapter::readCreative(*call, creative, &error)) {
    co_return;
  }
  bannerView = creative;
  if (engine::Node* old = m_bannerNode.get()) old->destroy();
  // A standard banner strip across the top of the screen, hidden until shown.
  engine::Node& banner = engine().createNode("AdBanner");
  engine().keepAcrossScenes(banner);
  banner.setAnchors({0, 1}, {1, 1});
  banner.setPivot({0.5, 1});
  banner.setSizeDelta({0, 150});
  ui::Color background = ui::Color::fromHex(0xF4511E);
  ui::Color::parse(creative.background, background);
  banner.addComponent<ui::Image>().setColor(background);
  auto& label = banner.createChild("AdBannerText").addComponent<ui::Label>(creative.title);
  label.node().stretchToParent();
  banner.setActive(false);
  m_bannerNode = banner.handle();
}

void AdsManager::showBannerAds() {
  if (!isAdsActive) return;
  if (engine::Node* banner = m_bannerNode.get()) {
    banner->setActive(true);
    banner->setAsLastSibling();
  }
}

void AdsManager::hideBannerAds() {
  if (!isAdsActive) return;
  if (engine::Node* banner = m_bannerNode.get()) banner->setActive(false);
}

void AdsManager::openAdInspector() { showLog("OpenAdInspector: house ads have no inspector"); }

}  // namespace verbora
