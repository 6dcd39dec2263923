#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace verbora::engine {
namespace {

struct Hub {
  static inline Event<int> onValue;  // the class-wide pattern game code uses
};

TEST(Event, RunsInOrderAndTwiceWhenSubscribedTwice) {
  Event<int> e;
  std::vector<int> seen;
  auto h = [&](int v) { seen.push_back(v); };
  Subscription a = e.subscribe([&](int v) { seen.push_back(v * 10); });
  Subscription b = e.subscribe(h);
  Subscription c = e.subscribe(h);
  e.raise(1);
  EXPECT_EQ(seen, (std::vector<int>{10, 1, 1}));
  b.reset();
  seen.clear();
  e.raise(2);
  EXPECT_EQ(seen, (std::vector<int>{20, 2}));
}

TEST(Event, RaiseWithoutSubscribersAndAfterEventGone) {
  Event<> empty;
  empty.raise();
  Subscription s;
  {
    Event<> e;
    s = e.subscribe([] {});
    EXPECT_TRUE(s.isActive());
  }
  EXPECT_FALSE(s.isActive());
  s.reset();  // the event is gone: nothing to do, no crash
}

TEST(Event, ChangesDuringRaise) {
  Event<> e;
  std::vector<int> seen;
  Subscription late, second, self;
  self = e.subscribe([&] {
    seen.push_back(1);
    self.reset();                                    // removes itself
    second.reset();                                  // removes a later one
    late = e.subscribe([&] { seen.push_back(3); });  // added: not in this raise
  });
  second = e.subscribe([&] { seen.push_back(2); });
  e.raise();
  EXPECT_EQ(seen, (std::vector<int>{1}));
  seen.clear();
  e.raise();
  EXPECT_EQ(seen, (std::vector<int>{3}));
}

TEST(Event, OwnerDestroyedByHandler) {
  auto owner = std::make_unique<Event<>>();
  int calls = 0;
  Subscription a = owner->subscribe([&] {
    ++calls;
    owner.reset();
  });
  Subscription b = owner->subscribe([&] { ++calls; });
  owner->raise();
  EXPECT_EQ(calls, 2) << "the raise finishes with the handlers it had";
}

TEST(Event, StaticMemberAndMovedSubscription) {
  int total = 0;
  Subscription moved;
  {
    Subscription s = Hub::onValue.subscribe([&](int v) { total += v; });
    moved = std::move(s);
  }
  Hub::onValue.raise(5);
  moved.reset();
  Hub::onValue.raise(5);
  EXPECT_EQ(total, 5);
  EXPECT_EQ(Hub::onValue.subscriberCount(), 0u);
}

}  // namespace
}  // namespace verbora::engine
