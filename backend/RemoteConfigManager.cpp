/*
 * Finds out where the backend is and announces it, after the ad settings. Control runs from
 * start() through the connectivity probe, the fetch and activate() to the two events; being
 * offline or ending up without an address leads back to Initialized() after a wait. A failed fetch
 * alone does not stop the chain, because values activated earlier, or else those kept on disk,
 * take its place. m_fetched holds the latest answer, while the events are built from m_activated.
 */
#include "backend/RemoteConfigManager.h"

#include "backend/APIManager.h"
#include "backend/ServerAddress.h"
#include "core/ActionsContainer.h"
#include "core/ErrorManager.h"
#include "core/LogManager.h"
#include "engine/core/Engine.h"
#include "engine/io/Decimal.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Log.h"

namespace verbora {
namespace {

RemoteConfigManager* g_instance = nullptr;

// Strings lose their quotes and other values keep their JSON text, so 1 and "1" both end up as the
// text 1.
std::string valueText(const io::Json& value) {
  return value.is_string() ? value.get<std::string>() : io::dumpJson(value);
}

// Reads a JSON object of keys to values; false when the text is not one.
bool parseValues(std::string_view text, RemoteConfigManager::Values& out) {
  // The last argument turns parse exceptions off, so bad text comes back as a discarded value.
  // `out` is cleared only after the check and keeps its content when parsing fails.
  const io::Json tree = io::Json::parse(text.begin(), text.end(), nullptr, false);
  if (tree.is_discarded() || !tree.is_object()) return false;
  out.clear();
  for (const auto& [key, value] : tree.items()) out[key] = valueText(value);
  return true;
}

std::string valueOf(const RemoteConfigManager::Values& values, std::string_view key) {
  auto found = values.find(key);
  return found == values.end() ? std::string() : found->second;
}

}  // namespace

RemoteConfigManager* RemoteConfigManager::Instance() { return g_instance; }

// The function-local static is built on first use, so listeners can subscribe before a manager
// exists.
engine::Event<AdConfiguration>& RemoteConfigManager::onAdConfiguration() {
  static engine::Event<AdConfiguration> event;
  return event;
}

void RemoteConfigManager::awake() {
  if (g_instance == nullptr) g_instance = this;
  isInitialized = false;
}

void RemoteConfigManager::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

const io::DataFolder& RemoteConfigManager::folder() const {
  return m_folder ? *m_folder : io::DataFolder::instance();
}

void RemoteConfigManager::start() {
  engine().clock().setTargetFrameRate(60);
  engine().setKeepScreenAwake(true);
  Initialized();
}

void RemoteConfigManager::Initialized() {
  APIManager* api = APIManager::Instance();
  // Without an APIManager there is no probe to ask, so the fetch is tried directly; runFetch()
  // schedules the next attempt if no address comes out of it.
  if (!api) {
    FetchCompleteData();
    return;
  }
  api->CheckInternetConnection([this](bool connected) {
    if (connected) {
      FetchCompleteData();
    } else {
      // Created at the first failure, so that it takes the retryDelay set by then, and kept
      // afterwards: failures here and in runFetch() continue one sequence of waits.
      if (!m_backoffStarted) m_backoff = RetryBackoff(retryDelay);
      m_backoffStarted = true;
      invoke("Initialized", m_backoff.nextDelay(), [this] {
        // The timed attempt withdraws the button's retry before it starts its own.
        if (ErrorManager* errors = ErrorManager::Instance()) errors->clearRetry("remoteConfig");
        Initialized();
      });
      // The probe has shown "Connection Lost"; its button tries again at once.
      if (ErrorManager* errors = ErrorManager::Instance()) {
        errors->setRetry("remoteConfig", [this] {
          // If the wait is already over, an attempt has begun and the press does nothing.
          // Otherwise the timer is cancelled first, so that one press does not lead to two
          // attempts.
          if (!isInvoking("Initialized")) return;
          cancelInvoke("Initialized");
          Initialized();
        });
      }
    }
  });
}

void RemoteConfigManager::FetchCompleteData() {
  LogManager::show("FetchCompleteData");
  startTask(runFetch());
}

engine::Task RemoteConfigManager::runFetch() {
  if (configURL.empty()) configURL = ServerAddress::remoteConfigUrl();
  WebTransport& transport = m_transport ? *m_transport : WebTransport::instance();
  std::shared_ptr<WebCall> call = sendGet(transport, configURL, {{"Cache-Control", "no-cache"}});
  co_await *call;
  bool fetched = false;
  if (call->result == io::WebResult::Success) {
    // An answer that is not an object leaves `fetched` false, just as a failed request does, so
    // activate() falls back in both cases.
    fetched = parseValues(call->text, m_fetched);
    if (!fetched)
      io::logWarning("remote-config", "the configuration is not a JSON object",
                     {{"url", configURL}});
  } else {
    io::logWarning("remote-config", "fetch failed; using the values last activated",
                   {{"url", configURL}, {"error", call->error}, {"status", call->status}});
  }
  activate(fetched);

  const std::string parentDomain = valueOf(m_activated, "parent_domain");
  // Nothing is raised without an address, not even the ad settings; the whole chain runs again
  // from the probe.
  if (parentDomain.empty()) {
    io::logError("remote-config", "no \"parent_domain\" to reach the backend; trying again");
    if (!m_backoffStarted) m_backoff = RetryBackoff(retryDelay);
    m_backoffStarted = true;
    invoke("Initialized", m_backoff.nextDelay(), &RemoteConfigManager::Initialized);
    co_return;
  }
  const AdConfiguration ads = adConfigurationFrom(m_activated);
  LogManager::show("Ad Show: " + valueOf(m_activated, "ad_show"));
  // Raised before the address, because the address sets off the account read and the rest of the
  // start-up.
  onAdConfiguration().raise(ads);
  LogManager::show(parentDomain);
  ActionsContainer::OnRemoteConfigInitialized.raise(parentDomain);
}

void RemoteConfigManager::activate(bool fetched) {
  if (fetched) {
    // The new values replace the old ones whole, so a key missing from the answer is gone. A
    // failed cache write is only logged: this run has its values, but a later launch may fall back
    // to older ones.
    m_activated = m_fetched;
    io::Json tree = io::Json::object();
    for (const auto& [key, value] : m_activated) tree[key] = value;
    std::string error;
    if (!folder().writeText(kCacheFileName, io::dumpJson(tree), &error)) {
      io::logWarning("remote-config", "cannot keep the configuration", {{"error", error}});
    }
    return;
  }
  if (!m_activated.empty()) return;  // already active from an earlier fetch
  // Reached when no fetch of this run has succeeded yet. If there is no file either, m_activated
  // stays empty and runFetch() finds no address and tries again.
  if (std::optional<std::string> text = folder().readText(kCacheFileName)) {
    if (!parseValues(*text, m_activated)) {
      io::logWarning("remote-config", "the kept configuration is damaged; ignored");
      m_activated.clear();
    }
  }
}

AdConfiguration RemoteConfigManager::adConfigurationFrom(const Values& values) {
  AdConfiguration ads;
  // Text that is not a number gives an empty optional, which never equals 1, so a missing or
  // garbled "ad_show" leaves ads off.
  ads.isAdsActive = io::tryParseDecimal(valueOf(values, "ad_show")) == 1;
  ads.appOpenID = valueOf(values, "appopen_android_mobile");
  ads.bannerAdsID = valueOf(values, "banner_android_mobile");
  ads.fullAdsID = valueOf(values, "interstitial_android_mobile");
  ads.rewardAdsID = valueOf(values, "rewarded_android_mobile");
  return ads;
}

}  // namespace verbora
