#pragma once
// RemoteConfigManager: the first link of the start-up chain. It waits until
// the device is online (the backend client's probe, retried every 2 s),
// fetches the remote configuration from the server's remote-configuration
// route, activates it, hands the advertising settings on and raises
// ActionsContainer::OnRemoteConfigInitialized with "parent_domain", the
// backend's base address.
//
// Every fetch is fresh (no cached answer is accepted). The values last
// activated are kept in the data folder (remoteConfig.json, written
// atomically) and are what a failed fetch activates, so a launch whose fetch
// fails still starts with the last known configuration. Without any
// "parent_domain" the bootstrap cannot name the backend; it is then retried
// from the probe every 2 s. An "ad_show" that is not an integer counts as
// advertising off.
//
// One per run, kept across scenes; the first one created is Instance().
// Runs once per launch, from its first frame. Main thread only.

#include "backend/RetryBackoff.h"
#include "backend/WebTransport.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/io/DataFolder.h"

#include <map>
#include <string>

namespace verbora {

// The advertising settings of the remote configuration.
struct AdConfiguration {
  bool isAdsActive = false;  // "ad_show" is exactly 1
  std::string appOpenID;
  std::string bannerAdsID;
  std::string fullAdsID;
  std::string rewardAdsID;
};

class RemoteConfigManager : public engine::Component {
 public:
  using Values = std::map<std::string, std::string, std::less<>>;

  // The first RemoteConfigManager created, or null.
  static RemoteConfigManager* Instance();

  // Raised with the advertising settings just before OnRemoteConfigInitialized;
  // AdsManager listens. Lives for the whole process.
  static engine::Event<AdConfiguration>& onAdConfiguration();

  // Cleared when created and never set (kept for the screens that read it).
  bool isInitialized = false;
  // Where the configuration is fetched; ServerAddress::remoteConfigUrl() unless set.
  std::string configURL;
  // First wait before another attempt while offline or without a base
  // address; later waits double (with jitter) up to 30 s.
  double retryDelay = 2.0;
  static constexpr std::string_view kCacheFileName = "remoteConfig.json";

  // Starts (or restarts) the bootstrap: probe, then fetch.
  void Initialized();
  // Fetches, activates and distributes the configuration.
  void FetchCompleteData();

  // The activated values; valid until the next activation.
  const Values& activatedValues() const { return m_activated; }

  void setTransport(WebTransport* transport) { m_transport = transport; }
  // `folder` must outlive this component; DataFolder::instance() unless set.
  void setDataFolder(const io::DataFolder* folder) { m_folder = folder; }

  // The advertising settings that `values` give (the rules of "ad_show").
  static AdConfiguration adConfigurationFrom(const Values& values);

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  engine::Task runFetch();
  void activate(bool fetched);
  const io::DataFolder& folder() const;

  WebTransport* m_transport = nullptr;
  const io::DataFolder* m_folder = nullptr;
  Values m_fetched;
  Values m_activated;
  RetryBackoff m_backoff;
  bool m_backoffStarted = false;
};

}  // namespace verbora
