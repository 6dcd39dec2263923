/*
 * Checks the bounds of the random ranges by drawing many numbers. The seeds are fixed, so a given
 * generator yields the same numbers on each run and the tests do not fail by chance. Seeding and
 * swapping the shared instance are covered last.
 */
#include "engine/io/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace verbora::io {
namespace {

TEST(Random, IntegerRangeExcludesItsUpperBoundAndReachesEveryValue) {
  Random random(12345);
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    int value = random.range(-3, 4);
    ASSERT_GE(value, -3);
    ASSERT_LT(value, 4);
    seen.insert(value);
  }
  // The range -3 to 4 without its upper bound holds seven values: -3, -2, -1, 0, 1, 2 and 3.
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(random.range(5, 5), 5);  // empty range
  EXPECT_EQ(random.range(5, 2), 5);
  // The distance between these bounds is 4294967295, which overflows an int if computed as one.
  int extreme = random.range(-2147483647 - 1, 2147483647);
  EXPECT_LT(extreme, 2147483647);
}

TEST(Random, FloatRangeIncludesBothBounds) {
  Random random(7);
  // Both start outside 0.25 to 0.75, on the far side, so the first draw replaces them.
  float lowest = 2, highest = -1;
  for (int i = 0; i < 200000; ++i) {
    float value = random.range(0.25f, 0.75f);
    ASSERT_GE(value, 0.25f);
    ASSERT_LE(value, 0.75f);
    float unit = random.value();
    ASSERT_GE(unit, 0.0f);
    ASSERT_LE(unit, 1.0f);
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
  }
  EXPECT_LT(lowest, 0.251f);
  EXPECT_GT(highest, 0.749f);
  // Equal bounds are a range of one value, not an error.
  EXPECT_EQ(random.range(3.0f, 3.0f), 3.0f);
  // Reversed float bounds still give a value between them, whereas the integer version returned
  // its first argument.
  float reversed = random.range(1.0f, -1.0f);
  EXPECT_GE(reversed, -1.0f);
  EXPECT_LE(reversed, 1.0f);
}

TEST(Random, SameSeedSameSequenceAndInstanceCanBeReplaced) {
  Random a(99), b(99);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
  a.seed(5);
  b.seed(5);
  EXPECT_EQ(a.value(), b.value());

  Random fixed(1);
  // The instance is kept by address, as the next check shows, so it must be reset before the local
  // object goes away.
  Random::setInstance(&fixed);
  EXPECT_EQ(&Random::instance(), &fixed);
  Random::setInstance(nullptr);
  EXPECT_NE(&Random::instance(), &fixed);
}

}  // namespace
}  // namespace verbora::io
