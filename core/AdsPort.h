#pragma once
// The advertising operations that core/ and other game folders call, declared
// here so that callers need not depend on services/. AdsManager implements
// the port and registers itself while it lives.
//
// Every show operation takes a completion callback with one bool that runs
// exactly once on the main thread. With no port registered (advertising not
// built in, or not yet created) the static helpers answer true at once, the
// same answer advertising gives when it is switched off.

#include <functional>

namespace verbora {

class AdsPort {
 public:
  using Completion = std::function<void(bool)>;

  virtual ~AdsPort() = default;

  // Shows the app-open advertisement if one is ready; `action(true)` when it
  // closes or at once when none is ready.
  virtual void OnShowAppOpenFullAds(Completion action) = 0;
  // Shows the interstitial if one is ready; `action(true)` as above.
  virtual void OnShowFullAds(Completion action) = 0;
  // Shows a rewarded advertisement; `action(true)` when the reward is earned,
  // `action(false)` when none could be shown.
  virtual void OnShowRewardedAds(Completion action) = 0;
  // Whether advertising is switched on (the remote configuration's switch).
  virtual bool isAdvertisingOn() const = 0;

  // The registered port, or null.
  static AdsPort* instance();
  // Registers `port` unless one is registered already; returns whether it is.
  static bool registerInstance(AdsPort* port);
  // Clears the registration if `port` is the registered one.
  static void unregisterInstance(AdsPort* port);

  // Forward to the registered port, or call `action(true)` at once.
  static void showAppOpen(Completion action);
  static void showFull(Completion action);
  static void showRewarded(Completion action);
  // Whether the registered port has advertising on; false with no port, so
  // offers that pay through an advertisement (x2 buttons) stay hidden.
  static bool isOn();
};

}  // namespace verbora
