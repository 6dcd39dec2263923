#include "engine/io/Random.h"

#include <algorithm>
#include <chrono>

namespace verbora::io {
namespace {

Random* installed = nullptr;

// 2^24 steps: every step is exactly representable in a float, so 0 and 1
// are both reachable and nothing rounds past 1.
constexpr std::uint64_t kFloatSteps = 1u << 24;

}  // namespace

Random& Random::instance() {
  if (installed) return *installed;
  static Random* fallback = new Random(static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return *fallback;
}

void Random::setInstance(Random* replacement) { installed = replacement; }

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  std::uniform_int_distribution<std::int64_t> distribution(
      min, static_cast<std::int64_t>(maxExclusive) - 1);
  return static_cast<int>(distribution(m_engine));
}

float Random::value() {
  std::uniform_int_distribution<std::uint64_t> distribution(0, kFloatSteps);
  return static_cast<float>(distribution(m_engine)) / static_cast<float>(kFloatSteps);
}

float Random::range(float min, float maxInclusive) {
  float t = value();
  float drawn = min + (maxInclusive - min) * t;
  if (t == 1.0f) drawn = maxInclusive;
  // Rounding in the product must not step outside the bounds.
  return std::clamp(drawn, std::min(min, maxInclusive), std::max(min, maxInclusive));
}

}  // namespace verbora::io
