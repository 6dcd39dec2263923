/*
 * Keeps one non-owning pointer to the advertising implementation and forwards the static show
 * calls to it. With no pointer set, a show call answers its callback with true before it returns,
 * so callers continue without advertising.
 */
#include "core/AdsPort.h"

#include <utility>

namespace verbora {

namespace {
AdsPort* g_adsPort = nullptr;
}  // namespace

AdsPort* AdsPort::instance() { return g_adsPort; }

bool AdsPort::registerInstance(AdsPort* port) {
  if (g_adsPort == nullptr) g_adsPort = port;
  // Also true when the same port registers again; a second, different port gets false and the
  // first stays.
  return g_adsPort == port;
}

void AdsPort::unregisterInstance(AdsPort* port) {
  if (g_adsPort == port) g_adsPort = nullptr;
}

void AdsPort::showAppOpen(Completion action) {
  if (g_adsPort) {
    g_adsPort->OnShowAppOpenFullAds(std::move(action));
  } else if (action) {
    action(true);
  }
}

void AdsPort::showFull(Completion action) {
  if (g_adsPort) {
    g_adsPort->OnShowFullAds(std::move(action));
  } else if (action) {
    action(true);
  }
}

void AdsPort::showRewarded(Completion action) {
  if (g_adsPort) {
    g_adsPort->OnShowRewardedAds(std::move(action));
  } else if (action) {
    action(true);
  }
}

bool AdsPort::isOn() { return g_adsPort != nullptr && g_adsPort->isAdvertisingOn(); }

}  // namespace verbora
