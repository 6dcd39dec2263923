#pragma once
// Seedable random numbers for game code.
//
// A Random is a 64-bit Mersenne Twister: the same seed gives the same draws
// on every run, which tests and replays rely on. Game code draws from
// instance(): a default seeded from the clock at first use and kept until the
// process exits, or the Random a test has installed with setInstance().
// A Random belongs to one thread at a time.

#include <cstdint>
#include <random>

namespace verbora::io {

class Random {
 public:
  explicit Random(std::uint64_t seed) : m_engine(seed) {}

  // The game's generator: the one set by setInstance(), else the default.
  static Random& instance();
  // Makes `replacement` the game's generator (the caller keeps it alive while
  // installed); nullptr restores the default.
  static void setInstance(Random* replacement);

  // Restarts the sequence from `seed`.
  void seed(std::uint64_t seed) { m_engine.seed(seed); }

  // A whole number in [min, maxExclusive); min itself when the range is empty.
  int range(int min, int maxExclusive);
  // A number in [min, maxInclusive], both ends reachable; reversed bounds
  // draw between them as well.
  float range(float min, float maxInclusive);
  // A number in [0, 1], both ends included.
  float value();

 private:
  std::mt19937_64 m_engine;
};

}  // namespace verbora::io
