#pragma once
// The tests' stand-in for the advertising port. Header-only; link the core library.

#include "core/AdsPort.h"

#include <vector>

namespace verbora::testsupport {

// The tests' one advertising (AdsPort): it holds each request until the
// test answers it (the app-open one answered at once when `holdAppOpen` is
// off) and says advertising is `on`. Registers itself while it lives.
class FakeAds : public AdsPort {
 public:
  FakeAds() { AdsPort::registerInstance(this); }
  ~FakeAds() override { AdsPort::unregisterInstance(this); }

  void OnShowAppOpenFullAds(Completion action) override {
    if (holdAppOpen) {
      appOpen.push_back(std::move(action));
    } else {
      action(true);
    }
  }
  void OnShowFullAds(Completion action) override { full.push_back(std::move(action)); }
  void OnShowRewardedAds(Completion action) override { rewarded.push_back(std::move(action)); }
  bool isAdvertisingOn() const override { return on; }

  bool on = true;
  bool holdAppOpen = true;
  std::vector<Completion> appOpen;
  std::vector<Completion> full;
  std::vector<Completion> rewarded;
};

}  // namespace verbora::testsupport
