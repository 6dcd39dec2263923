#pragma once
// The local calendar clock, injectable so tests run on virtual time.
//
// Game code asks Clock::instance() for the local date and time. By default
// that is the SystemClock (the process's local time zone, from the system
// clock); a test installs a VirtualClock and sets or advances it. The
// installed clock is owned by whoever installed it and must outlive its
// installation. Clocks are called from the main thread.

#include "engine/io/DateTime.h"

#include <cstdint>

namespace verbora::io {

class Clock {
 public:
  virtual ~Clock() = default;

  // The local date and time now.
  virtual DateTime now() const = 0;
  // Seconds since 1970-01-01 00:00:00 UTC now (for what must agree across
  // devices in different zones).
  virtual std::int64_t unixSeconds() const = 0;

  // The game's clock: the installed one, else the process-wide SystemClock.
  static Clock& instance();
  // Installs `clock` (nullptr restores the system clock).
  static void setInstance(Clock* clock);
};

// The real local clock.
class SystemClock final : public Clock {
 public:
  DateTime now() const override;
  std::int64_t unixSeconds() const override;
};

// A clock that moves only when told, for tests and headless runs. Its local
// time is taken to be UTC, so unixSeconds() is now().epochSeconds().
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(DateTime start = *DateTime::fromParts(2024, 1, 1)) : m_now(start) {}

  DateTime now() const override { return m_now; }
  std::int64_t unixSeconds() const override { return m_now.epochSeconds(); }

  // Jumps to `moment`.
  void set(DateTime moment) {
    m_now = moment;
    m_fraction = 0;
  }
  // Moves forward (or back, when negative) by `seconds`; fractions add up,
  // so advancing by frame times keeps whole seconds exact.
  void advance(double seconds);

 private:
  DateTime m_now;
  double m_fraction = 0;
};

}  // namespace verbora::io
