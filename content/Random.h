#pragma once
// The generator's random source: a splitmix64 stream. Its output, and so the
// generated content, is the same on every platform and library for a given
// seed, which the standard distributions do not promise.
//
// A Random is a plain value owned by whoever draws from it; not thread-safe.
// Each parallel task gets its own stream from fork().

#include <cstdint>
#include <utility>
#include <vector>

namespace verbora::content {

class Random {
 public:
  explicit Random(std::uint64_t seed) : m_state(seed) {}

  // The next 64 random bits.
  std::uint64_t next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // A uniform integer in [0, bound); bound must be positive.
  int below(int bound) {
    return static_cast<int>((next() >> 11) % static_cast<std::uint64_t>(bound));
  }

  // A uniform integer in [low, high].
  int between(int low, int high) { return low + below(high - low + 1); }

  // A uniform double in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

  // An independent stream derived from this one and `salt`, without
  // advancing this one: the same salt always gives the same stream.
  Random fork(std::uint64_t salt) const {
    Random derived(m_state ^ (salt * 0xD1B54A32D192ED03ull));
    derived.next();
    return derived;
  }

  // Fisher-Yates shuffle.
  template <class T>
  void shuffle(std::vector<T>& items) {
    for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) {
      std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(below(i + 1))]);
    }
  }

 private:
  std::uint64_t m_state;
};

}  // namespace verbora::content
