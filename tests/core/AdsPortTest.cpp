#include "core/AdsPort.h"

#include "tests/core/CoreFixture.h"

#include <gtest/gtest.h>

namespace verbora::testing {
namespace {

TEST(AdsPortTest, AdvertisingIsOnOnlyWhenTheRegisteredPortSaysSo) {
  EXPECT_FALSE(AdsPort::isOn());  // nothing registered: offers paid by advertising stay hidden
  {
    FakeAds ads;
    EXPECT_TRUE(AdsPort::isOn());
    ads.on = false;
    EXPECT_FALSE(AdsPort::isOn());
  }
  EXPECT_FALSE(AdsPort::isOn());
}

}  // namespace
}  // namespace verbora::testing
